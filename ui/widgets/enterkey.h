#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace qarn
{

// Answers Enter on `sender`, one of a window's controls; whether the key was
// taken. A focused push button takes plain Enter and is clicked, as a
// dialog's buttons do (Qt's buttons elsewhere answer only Space). Where the
// window `walks`, Enter, with or without Shift, is a carriage return and
// moves on through the tab order (`walk`), as Tab does; Ctrl+Enter types a
// line feed and Alt+Enter no character, so both pass, as does every other key.
bool answerEnter(QWidget* sender, const QKeyEvent& key, bool walks,
                 const std::function<void()>& walk);

} // namespace qarn
