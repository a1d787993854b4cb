#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

// Entries files made to hold up a start: values nested deeper than a
// recursive reader's stack, and the largest file the program reads, in
// lines, escapes or one line. The program must start from each at once,
// with the design values. Shared by the entries test (which checks what the
// start shows) and the entries benchmark (which times it).
namespace hostileentries
{

// A list in a list, `depth` deep, as a serialised variant in an INI value
// (the stream format of settings files has no null flag).
inline QByteArray nestedList(int depth)
{
    QByteArray value = "@Variant(";
    for (int i = 0; i < depth; ++i)
        value += "\\0\\0\\0\\t\\0\\0\\0\\x1"; // a list of one item
    return value + "\\0\\0\\0\\n\\0\\0\\0\\0)";
}

// A map in a map, `depth` deep, each under an empty key.
inline QByteArray nestedMap(int depth)
{
    QByteArray value = "@Variant(";
    for (int i = 0; i < depth; ++i)
        value += "\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\0"; // a map of one item
    return value + "\\0\\0\\0\\n\\0\\0\\0\\0)";
}

// Each file by its name.
inline QList<std::pair<const char*, QByteArray>> files()
{
    const QByteArray head = "[General]\nVersion=1\n";
    QByteArray escapes = head + "[Fields]\nPlanA=";
    while (escapes.size() < 4000000)
        escapes += "\\\\\\x41\\n\\\"";
    return {
        {"list nested 150,000 deep", head + "[Fields]\nPlanA=" + nestedList(150000) + "\n"},
        {"map nested 160,000 deep", head + "[Fields]\nPlanA=" + nestedMap(160000) + "\n"},
        {"nested in Version", "[General]\nVersion=" + nestedList(150000) + "\n[Fields]\nPlanA=5\n"},
        {"3.9 MB single line", head + "[Fields]\nPlanA=" + QByteArray(3900000, '7')},
        {"backslash escapes", escapes + "\n"},
        {"4 MiB of lines", head + QByteArray(4000000 / 8, 'x').replace("x", "PlanA=1\n")},
    };
}

// A trader's file, to compare with.
inline QByteArray normalFile()
{
    return "[General]\nVersion=1\n[Fields]\nPlanA=5\n";
}

} // namespace hostileentries
