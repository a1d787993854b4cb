#pragma once

#include <QObject>
#include <QStringList>

#include <array>
#include <cstddef>
#include <optional>

#include "calc/pages.h"

class QLineEdit;

namespace qarn
{

// Which entries each page's results were calculated from. The screen keeps
// a page's results beside entries changed since, and a failed calculation
// leaves the results after its failure as an earlier one showed them;
// whatever leaves the screen (Copy Results, Remember Entries) takes a result
// only while the fields hold the texts it was calculated from, so results
// never travel with entries that did not give them.
class CalculatedEntries final : public QObject
{
public:
    // The number fields of every page under `window`; owned by it.
    explicit CalculatedEntries(QObject* window);

    // The page's first `shown` result labels were set from its fields as
    // they stand now (all of them after a calculation that worked, those
    // before the failure after one that failed); the others no longer
    // belong to any entries.
    void calculated(Page page, std::size_t shown);

    // How many of the page's first result labels belong to its fields as
    // they stand now: none once a field has changed since.
    [[nodiscard]] std::size_t belonging(Page page) const;

private:
    struct Calculation {
        QStringList fields;
        std::size_t shown = 0;
    };
    [[nodiscard]] QStringList texts(Page page) const;

    std::array<QList<QLineEdit*>, pageCount> m_fields;
    std::array<std::optional<Calculation>, pageCount> m_calculated;
};

} // namespace qarn
