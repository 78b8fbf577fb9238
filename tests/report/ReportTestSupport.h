#pragma once
// Shared by the job-file tests: alerts written down instead of shown, log lines caught,
// fake dialogs, and small files in a temporary folder.
#include "../model/LogCapture.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "report/ReportSeams.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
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
