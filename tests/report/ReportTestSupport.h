#pragma once
// Shared by the job-file tests: alerts written down instead of shown, log lines caught,
// fake dialogs, and small files in a temporary folder.
#include "../model/LogCapture.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfText.h"
#include "report/ReportSeams.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Every alert as "message | explanation"; answers the two-way questions with `answer`.
class AlertRecorder {
public:
    AlertRecorder()
        : mRole(std::make_shared<modV4Globals::AlertPresenterFunction>([this](const modV4Globals::AlertRequest &r) {
              alerts << r.message + QStringLiteral(" | ") + r.explanation;
              return answer;
          }))
    {
    }
    QStringList alerts;
    int answer = 0;

private:
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> mRole;
};

// The log lines written while it lives.
class LogCatcher : public LogCapture {
public:
    qsizetype count(const QString &part) const { return lines().filter(part).size(); }
};

// Answers every save dialog with a function of the request.
class FakeDialogs : public ifJobFileDialogsRole {
public:
    std::function<QString(const SaveDialogRequest &)> answer;
    std::vector<SaveDialogRequest> asked;
    QString askSaveFile(const SaveDialogRequest &r) override
    {
        asked.push_back(r);
        return answer ? answer(r) : QString();
    }
};

class FakeExportDialog : public ifExportSettingsDialogRole {
public:
    bool cancel = false;
    modV4Globals::vhExportSettings answer{};
    std::optional<modV4Globals::vhExportSettings> offered;
    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &o, bool &cancelled) override
    {
        offered = o;
        cancelled = cancel;
        return cancel ? modV4Globals::vhExportSettings{} : answer;
    }
};

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The text of a page, its records one after the other, each piece followed by "|".
inline std::string pageText(const pdflib::Document &doc, int page)
{
    std::string out;
    for (const pdflib::TextRecord &r : doc.textRecords(page))
        for (const std::u32string &p : r.pieces)
            out += QString::fromUcs4(p.data(), qsizetype(p.size())).toStdString() + "|";
    return out;
}

inline QString run(const QString &program, const QStringList &args, int *exitCode = nullptr)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(20000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

inline bool have(const char *tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// qpdf's structural check; scripts/install-deps.sh installs qpdf, so its absence fails.
inline void expectCleanStructure(const QString &file)
{
    ASSERT_TRUE(have("qpdf")) << "qpdf is missing: scripts/install-deps.sh installs it";
    int code = -1;
    const QString out = run("qpdf", {"--check", file}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
}
