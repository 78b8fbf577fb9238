#include "windows/diagnostics/StackFrames.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace StackFrames {

namespace {

void ignoreError(void *, const char *, int) {}

// The program's debug information and symbol tables, read on first use. Null when
// they cannot be read at all; the dynamic linker's tables are asked then.
backtrace_state *symbols()
{
    static backtrace_state *const state = backtrace_create_state(nullptr, 1, ignoreError, nullptr);
    return state;
}

int addFunction(void *data, uintptr_t, const char *, int, const char *function)
{
    if (function)
        static_cast<QStringList *>(data)->append(QString::fromUtf8(function));
    return 0;
}

void takeSymbol(void *data, uintptr_t, const char *name, uintptr_t, uintptr_t)
{
    if (name)
        *static_cast<QString *>(data) = QString::fromUtf8(name);
}

QString demangled(const QString &name)
{
    if (!name.startsWith(QLatin1String("_Z")))
        return name;
    int status = 0;
    const std::unique_ptr<char, void (*)(void *)> text(
        abi::__cxa_demangle(name.toUtf8().constData(), nullptr, nullptr, &status), std::free);
    return status == 0 && text ? QString::fromUtf8(text.get()) : name;
}

// Only the file's name: a full path would tell the reader where the program was built.
QString fileAndOffset(void *address)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(address), 16);
    const auto offset = reinterpret_cast<quintptr>(address) - reinterpret_cast<quintptr>(info.dli_fbase);
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName() + QStringLiteral("+0x") +
           QString::number(offset, 16);
}

// The functions running at a return address, innermost first.
QStringList functionsAt(void *address)
{
    // The call itself, not the instruction after it (which may be another line).
    const uintptr_t pc = reinterpret_cast<uintptr_t>(address) - 1;
    QStringList names;
    if (backtrace_state *state = symbols()) {
        // Inlined functions first, the function that holds the code last; the debug
        // information may name that one without its class, the symbol table never.
        backtrace_pcinfo(state, pc, addFunction, ignoreError, &names);
        QString symbol;
        backtrace_syminfo(state, pc, takeSymbol, ignoreError, &symbol);
        if (!symbol.isEmpty()) {
            if (names.isEmpty())
                names << symbol;
            else
                names.last() = symbol;
        }
    }
    if (names.isEmpty()) {
        Dl_info info{};
        if (dladdr(reinterpret_cast<void *>(pc), &info) != 0 && info.dli_sname)
            names << QString::fromUtf8(info.dli_sname);
    }
    for (QString &name : names)
        name = demangled(name);
    if (names.isEmpty())
        names << fileAndOffset(address);
    return names;
}

bool opens(QChar c)
{
    return c == QLatin1Char('<') || c == QLatin1Char('(') || c == QLatin1Char('[') || c == QLatin1Char('{');
}

bool closes(QChar c)
{
    return c == QLatin1Char('>') || c == QLatin1Char(')') || c == QLatin1Char(']') || c == QLatin1Char('}');
}

// The name without a result type in front ("void f<int>" gives "f<int>"). Text from
// an operator's name on is not looked into: its symbols are no brackets.
QString withoutResultType(const QString &name)
{
    const qsizetype op = name.lastIndexOf(QLatin1String("operator"));
    const qsizetype end = op >= 0 ? op : name.size();
    int depth = 0;
    qsizetype lastSpace = -1;
    for (qsizetype i = 0; i < end; ++i) {
        if (opens(name[i]))
            ++depth;
        else if (closes(name[i]))
            --depth;
        else if (name[i] == QLatin1Char(' ') && depth == 0)
            lastSpace = i;
    }
    return lastSpace >= 0 ? name.mid(lastSpace + 1) : name;
}

QStringList splitParameters(const QString &list)
{
    QStringList parts;
    int depth = 0;
    QString part;
    for (const QChar c : list) {
        if (opens(c))
            ++depth;
        else if (closes(c))
            --depth;
        if (c == QLatin1Char(',') && depth == 0) {
            parts << part.trimmed();
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.trimmed().isEmpty())
        parts << part.trimmed();
    return parts;
}

// What each character that means something to the cleaner travels as.
struct StandIn {
    char16_t character;
    char16_t standIn;
};
constexpr StandIn kStandIns[] = {
    {u'$', u'\uFF04'}, {u'=', u'\uFF1D'}, {u'*', u'\uFF0A'}, {u'#', u'\uFF03'},
    {u'%', u'\uFF05'}, {u'<', u'\u2039'}, {u'>', u'\u203A'},
};

QString standingIn(QString text, const QString &characters)
{
    for (const StandIn &s : kStandIns) {
        if (characters.contains(QChar(s.character)))
            text.replace(QChar(s.character), QChar(s.standIn));
    }
    return text;
}

}  // namespace

QString encodeName(const QString &name)
{
    static const QRegularExpression clone(QStringLiteral(R"( \[clone [^\]]*\])"));
    QString text = name.trimmed();
    text.remove(clone);
    QString base = text;
    QString parameters;
    // A bracketed list at the end is the parameters; what may follow it (" const") is
    // dropped. A name that ends otherwise ("f<bool, <lambda()>&>") has none.
    static const QRegularExpression qualifiers(QStringLiteral(R"(^(\s|const|volatile|&|noexcept)*$)"));
    if (const qsizetype close = text.lastIndexOf(QLatin1Char(')'));
        close > 0 && qualifiers.match(text.mid(close + 1)).hasMatch()) {
        int depth = 0;
        for (qsizetype i = close; i >= 0; --i) {
            if (text[i] == QLatin1Char(')'))
                ++depth;
            else if (text[i] == QLatin1Char('(') && --depth == 0) {
                if (i > 0) {
                    base = text.left(i);
                    parameters = text.mid(i + 1, close - i - 1);
                }
                break;
            }
        }
    }
    QString field = withoutResultType(base);
    field.replace(QLatin1String("::"), QLatin1String("."));
    QString codes;
    for (const QString &type : splitParameters(parameters))
        codes += QStringLiteral("o<") + standingIn(type, QStringLiteral("%<>")) + QLatin1Char('>');
    return standingIn(field, QStringLiteral("$=*#%")) + QStringLiteral("%%") + codes;
}

QString readable(QString line)
{
    for (const StandIn &s : kStandIns)
        line.replace(QChar(s.standIn), QChar(s.character));
    return line;
}

QStringList encoded(const std::vector<void *> &returnAddresses)
{
    QStringList entries;
    for (void *address : returnAddresses) {
        for (const QString &function : functionsAt(address)) {
            if (function == QLatin1String("main"))
                return entries;
            entries << encodeName(function);
        }
    }
    return entries;
}

}  // namespace StackFrames
