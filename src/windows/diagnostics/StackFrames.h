#pragma once
// Turns the return addresses of a call stack into the frame entries the error
// report's cleaner reads (StackCleaner.h): one entry per function, innermost first,
// a function the compiler folded into its caller listed before that caller, in the
// run-time's encoding "Qualified.name%%o<parameter type>…". Names come from the
// program's debug information where it has some, else from its symbol tables; a frame
// without either is named by its file and offset ("quorvel+0x1a2b", for addr2line).
// The C library's start-up below main is left out, as the run-time's start-up frames
// are. Main thread or any: symbol tables are read once, on first use.
#include <QString>
#include <QStringList>

#include <vector>

namespace StackFrames {

QStringList encoded(const std::vector<void *> &returnAddresses);

// One function's name, demangled ("ns::Cls::fn(QString const&) const") or plain
// ("operator()"), in that encoding: "::" becomes ".", each parameter an object type
// "o<…>", and the characters that mean something to the cleaner ("$", "=", "*", "#",
// "%" their full-width forms, "<" and ">" inside a type single angle quotes), which
// read alike.
QString encodeName(const QString &name);

// A cleaned line with those stand-ins turned back into the characters they stand
// for: the window's font may have no glyph for them, and a copied stack must name
// the real functions.
QString readable(QString line);

}  // namespace StackFrames
