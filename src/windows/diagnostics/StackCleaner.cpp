/*
 * Decodes encoded stack frames into signature lines. CleanStack passes each frame to
 * CleanMangledFunction, which splits it at the percent signs, lets ParseParams read the result and
 * parameter fields, and turns the marks in the name into words in front of a parameter.
 * StackFrames::readable comes last, because a "%" or "<" brought back earlier would be read as
 * part of the encoding. The steps share no changing state; a failed list access anywhere ends the
 * whole run by exception.
 */
#include "windows/diagnostics/StackCleaner.h"

#include "windows/diagnostics/StackFrames.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

namespace StackCleaner {

namespace {

// Element access that fails loudly, as the decoder's callers rely on.
QString &at(QStringList &list, qsizetype index)
{
    // The list's own operator[] checks its range only by assertion, which release builds usually
    // leave out, so a bad index, including -1 from an empty list, is caught here.
    if (index < 0 || index >= list.size())
        throw std::out_of_range("StackCleaner - no type at index " + std::to_string(index));
    return list[index];
}

// The numeric value of one character: its digit, 0 for anything else.
int digitOf(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : 0;
}

bool same(QChar a, char b)
{
    return a.toLower() == QLatin1Char(b);
}

enum class Reading { Base, ObjectName, SignedSize, UnsignedSize, FloatSize, ArrayDimensions };

}  // namespace

// Reads the field in one pass as a small state machine. Array and by-reference marks come before
// their type, so each is noted with the index the next type will get and applied after the loop.
QStringList ParseParams(const QString &field)
{
    QStringList texts;
    QString name;
    std::vector<std::pair<qsizetype, int>> arrays;  // index, dimensions
    std::vector<qsizetype> byRef;
    Reading state = Reading::Base;

    // A character that Base does not know is skipped, and an object name still open when the field
    // ends is dropped.
    for (const QChar c : field) {
        switch (state) {
        case Reading::Base:
            if (same(c, 'i'))
                state = Reading::SignedSize;
            else if (same(c, 'u'))
                state = Reading::UnsignedSize;
            else if (same(c, 'o'))
                state = Reading::ObjectName;
            else if (same(c, 'b'))
                texts.append(QStringLiteral("boolean"));
            else if (same(c, 's'))
                texts.append(QStringLiteral("string"));
            else if (same(c, 'c'))
                texts.append(QStringLiteral("color"));
            else if (same(c, 'f'))
                state = Reading::FloatSize;
            else if (same(c, 'a'))
                state = Reading::ArrayDimensions;
            else if (c == QLatin1Char('&'))
                byRef.push_back(texts.size());
            break;
        case Reading::ObjectName:
            if (c == QLatin1Char('>')) {
                texts.append(std::exchange(name, QString()));
                state = Reading::Base;
            } else if (c != QLatin1Char('<')) {
                name.append(c);
            }
            break;
        case Reading::SignedSize:
            // The digit is a size in bytes and the text gives bits: "i4" becomes int32 and "u8"
            // becomes uint64.
            texts.append(QStringLiteral("int") + QString::number(8 * digitOf(c)));
            state = Reading::Base;
            break;
        case Reading::UnsignedSize:
            texts.append(QStringLiteral("uint") + QString::number(8 * digitOf(c)));
            state = Reading::Base;
            break;
        case Reading::FloatSize:
            // Any other size adds no type, so the next type takes this place in the list.
            if (c == QLatin1Char('4'))
                texts.append(QStringLiteral("single"));
            else if (c == QLatin1Char('8'))
                texts.append(QStringLiteral("double"));
            state = Reading::Base;
            break;
        case Reading::ArrayDimensions:
            arrays.emplace_back(texts.size(), digitOf(c));
            state = Reading::Base;
            break;
        }
    }

    // One comma fewer than the dimensions: "a1i4" gives "int32()" and "a2i4" gives "int32(,)". The
    // max keeps a dimension of 0 from asking for a negative number of commas.
    for (const auto &[index, dimensions] : arrays)
        at(texts, index) += QLatin1Char('(') + QString(std::max(0, dimensions - 1), QLatin1Char(',')) + QLatin1Char(')');
    for (const qsizetype index : byRef)
        at(texts, index).prepend(QStringLiteral("byref "));
    return texts;
}

QString CleanMangledFunction(const QString &frame)
{
    static const std::array<QString, 5> kStartupFrames = {
        QStringLiteral("Korvane._RuntimeRegisterAppObject%%o<Application>"), QStringLiteral("_NewAppInstance"),
        QStringLiteral("_Main"), QStringLiteral("% main"), QStringLiteral("Korvane._RuntimeRun")};
    // Compared as whole frames, before the split. The first entry has three fields and would
    // otherwise come out as an ordinary Sub.
    for (const QString &startup : kStartupFrames) {
        if (frame.compare(startup, Qt::CaseInsensitive) == 0)
            return {};
    }

    // Empty parts must be kept: "App.Event_Open%%o<App>" has an empty result field, and without it
    // the parameters would move into the result's place.
    const QStringList fields = frame.split(QLatin1Char('%'), Qt::KeepEmptyParts);
    if (fields.size() < 3)
        return {};
    QString name = fields[0];
    QString result;
    if (!fields[1].isEmpty()) {
        QStringList results = ParseParams(fields[1]);
        // If the result field holds several types, only the last is reported.
        result = at(results, results.size() - 1);
    }
    QStringList params = ParseParams(fields[2]);

    // With "$" the first parameter is the extended type and stays visible. Otherwise a first
    // parameter equal to the name's part before the first dot is the object itself and is left
    // out, so "App.Event_Open%%o<App>" becomes "Sub App.Event_Open()".
    if (name.contains(QLatin1Char('$'))) {
        at(params, 0).prepend(QStringLiteral("extends "));
        name.remove(QLatin1Char('$'));
    } else if (!params.isEmpty() && params[0].compare(name.section(QLatin1Char('.'), 0, 0), Qt::CaseInsensitive) == 0) {
        params.removeFirst();
    }
    // This and the "*" step mark the last parameter left after the object was removed. A name with
    // both marks reads "paramarray assigns" and then the type.
    if (name.contains(QLatin1Char('='))) {
        at(params, params.size() - 1).prepend(QStringLiteral("assigns "));
        name.remove(QLatin1Char('='));
    }
    if (name.contains(QLatin1Char('*'))) {
        at(params, params.size() - 1).prepend(QStringLiteral("paramarray "));
        name.remove(QLatin1Char('*'));
    }
    QString kind;
    // "#" decides the kind even when there is a result, which is still added at the end of the
    // line.
    if (name.contains(QLatin1Char('#'))) {
        kind = QStringLiteral("Event");
        name.remove(QLatin1Char('#'));
    } else {
        kind = result.isEmpty() ? QStringLiteral("Sub") : QStringLiteral("Function");
    }

    // For example, "App.Find%s%o<App>i4" gives "Function App.Find( int32 ) as string".
    QString line = kind + QLatin1Char(' ') + name;
    line += params.isEmpty() ? QStringLiteral("()") : QStringLiteral("( ") + params.join(QStringLiteral(", ")) + QStringLiteral(" )");
    if (!result.isEmpty())
        line += QStringLiteral(" as ") + result;
    return StackFrames::readable(line);
}

QStringList CleanStack(const std::optional<QStringList> &stack)
{
    QStringList lines;
    if (!stack)
        return lines;
    for (const QString &frame : *stack) {
        const QString line = CleanMangledFunction(frame);
        if (!line.trimmed().isEmpty())
            lines.append(QStringLiteral("   ") + line);
    }
    return lines;
}

}  // namespace StackCleaner
