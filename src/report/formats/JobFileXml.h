#pragma once
// What the three job files share: reading outside bytes into an XML document with the
// guards a hand-made or damaged file needs, writing one without ever leaving a half
// file behind, and the value encodings of the files.
#include <QDomDocument>
#include <QLocale>
#include <QString>
#include <optional>

namespace modJobFiles {

// The largest job file accepted at all; each kind of file has a tighter bound below.
constexpr qint64 kMaxJobFileBytes = 32 * 1024 * 1024;
// Job files nest five levels; anything much deeper is not one of ours.
constexpr int kMaxJobFileDepth = 32;

// How much one job file may hold. The document model costs some hundred times the
// bytes it is given, so a file is measured (bytes, then elements, attributes and other
// items counted while streaming) before the model sees it.
struct JobFileLimits {
    qint64 maxBytes = kMaxJobFileBytes;
    qint64 maxElements = 0;  // elements, texts, comments and processing instructions
    qint64 maxAttributes = 0;
};

// A settings or export-settings file holds some twenty elements and forty attributes;
// these bounds leave room for hand editing and nothing more.
constexpr JobFileLimits kSettingsLimits{64 * 1024, 256, 1024};

// A page map lists each page of its document at most twice (the halves of a split
// spread), in its mapped or its hidden list: bounds for documents of these page counts.
JobFileLimits pageMapLimits(qint64 pdf1PageCount, qint64 pdf2PageCount);

// An alert the reader asks for: message and explanation.
struct ReadAlert {
    QString message;
    QString explanation;
};

// What a job file is called in what the user is told of it: a page map by its own
// name, every other kind as a settings file.
enum class JobFileKind { Settings, PageMap };

// The alerts the readers share.
// "Oops! A problem occurred in reading the settings file" (or "the page map file")
ReadAlert readFailure(const QString &why, JobFileKind kind = JobFileKind::Settings);
// "Oops!" / "A problem occurred in reading the settings file" (or "the page map file")
ReadAlert noRootElement(JobFileKind kind = JobFileKind::Settings);

// Parses bytes into a document. Refuses (false, with the reason) a file above the
// limits, nested deeper than the limit, with a document type declaration (job files
// never have one, and entity definitions are how small files grow huge), or not
// well-formed.
bool parseJobFile(const QByteArray &bytes, QDomDocument &document, QString &error, const JobFileLimits &limits,
                  JobFileKind kind = JobFileKind::Settings);

// The document element of a job file, whatever its name (a declaration or comment
// before it is not the root); a null element with the reader's alert when the bytes
// cannot be parsed or hold no element.
QDomElement jobFileRoot(const QByteArray &bytes, QDomDocument &document, std::optional<ReadAlert> &alert,
                        const JobFileLimits &limits, JobFileKind kind = JobFileKind::Settings);

// The whole file, or none with the reason (missing, unreadable, not a regular file,
// above maxBytes). A pipe or device of that name is refused without being waited on.
std::optional<QByteArray> readJobFile(const QString &path, QString &error, qint64 maxBytes,
                                     JobFileKind kind = JobFileKind::Settings);

// A new document holding only the XML declaration.
QDomDocument newJobDocument();
// Appends the document element "root" and returns it.
QDomElement appendRoot(QDomDocument &document);

// Writes the document through a temporary file that replaces the old one only when
// everything was written: a failure leaves the old file as it was. Throws
// std::runtime_error with the reason.
void writeJobFile(const QString &path, const QDomDocument &document);

// Reals as the settings file keeps them: three decimals unless told, no grouping, the
// given locale's decimal separator.
QString formatReal(double value, const QLocale &locale, int decimals = 3);
// A real written with either decimal mark: when both "," and "." occur, the later one
// is the decimal mark and the others group digits. No number gives 0; the result may
// be infinite or NaN only if the text spells such a number (callers check ranges).
double readReal(const QDomElement &element, const QString &attribute);
// The leading whole number of an attribute, "." as decimal mark, cut toward zero.
qint64 readInteger(const QDomElement &element, const QString &attribute);
// True only for "true", letter case ignored.
bool readBool(const QDomElement &element, const QString &attribute);

// Appends <name value="..."/> to parent.
void appendValue(QDomElement &parent, const QString &name, const QString &value);

}  // namespace modJobFiles
