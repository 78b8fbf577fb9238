#pragma once
// Small text, file and value helpers shared by the whole program. None keeps state;
// all run on their caller's thread.
#include <QDomElement>
#include <QLocale>
#include <QString>
#include <cstdint>
#include <memory>

class tqDictionary;

namespace modV4Globals {

// The plain reading of a number: the longest leading number of the text (leading
// blanks skipped) with "." as the decimal mark; 0 when the text begins with none.
double plainNumber(const QString &text);

QString bool2Str(bool value);            // "true" / "false"
bool str2Bool(const QString &text);      // true only for "true", letter case ignored

// The one direct child element of that name; a null element (and a log line) when
// there is none or more than one. A null parent throws std::invalid_argument.
QDomElement getChildElementFromElement(const QDomNode &parent, const QString &name);

QString getAnnotationTypeNameFromInt(int64_t code);

// A difference fraction (1.0 is 100 %) as shown: "0", "0.123 %", "1.2 %", "100 %",
// with the given locale's decimal separator (the user's by default).
QString getFormattedPercentageString(double fraction);
QString getFormattedPercentageString(double fraction, const QLocale &locale);

// A file location kept as text in the preferences: Base64 of the absolute path in
// lines of 76 characters. Reading gives an empty path when the text is empty,
// undecodable or names nothing that exists. Neither throws.
QString getStringFromFolderItem(const QString &path);
QString getFolderItemFromString(const QString &text);

QString getFolderItemError(int64_t code);

// Deletes the files directly inside the folder whose names do not begin with ".";
// sub-folders and hidden items stay. Symbolic links are never followed: a folder
// given as a link is left alone, and a link inside is removed as a link.
// Failures to delete single items are skipped. The flag has no effect.
void emptyFolderContents(const QString &folderPath, bool unused = false);

// A new random identifier: 36 characters with dashes, or 32 hex digits without.
QString GenerateGUID_MBS(bool keepDashes);

// The system summary of bug reports: "OS Version: ..." and a short machine summary.
QString getSysInformation();

// The installed font families, each once, as keys with the value true.
std::shared_ptr<tqDictionary> generateFontNamesDict();

// The system-version code of the older control-adjustment rules: 8, "any other system".
int64_t getOS();

}  // namespace modV4Globals

namespace modV4ClassExtenders {

// A PDF date text ("D:20230115103000+05'30'") as local date and time in the user's
// short formats. The input comes back unchanged when it is too short to read.
QString getPDFDateStrForUI(const QString &pdfDate);
QString getPDFDateStrForUI(const QString &pdfDate, const QLocale &locale);
// The same with the local offset from UTC in effect now, in seconds, given: asking the
// system for it costs more than the rest, so a caller with many dates asks once.
QString getPDFDateStrForUI(const QString &pdfDate, const QLocale &locale, int localOffsetSeconds);

// True when the file's first five bytes are "%PDF-" (letter case ignored); false for
// an empty path or a shorter file. A file that cannot be opened throws std::runtime_error.
bool isPDF(const QString &filePath);

// The characters (code points) of the text, last first.
QString reverseString(const QString &text);

// A real from an attribute of a job file, whatever decimal mark it was written with.
// The decimal separator is the application's (the user's locale by default).
double getLocaleIndependentDoubleValueFromXML(const QDomElement &node, const QString &attributeName);
double getLocaleIndependentDoubleValueFromXML(const QDomElement &node, const QString &attributeName,
                                              const QLocale &locale);

}  // namespace modV4ClassExtenders
