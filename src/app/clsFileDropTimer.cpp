#include "app/clsFileDropTimer.h"
#include "app/AppPrefStore.h"
#include "app/DropCountdown.h"
#include "foundation/DropRule.h"
#include "foundation/FileFacts.h"
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifFileOpeningRole.h"
#include "foundation/roles/ifStartupWindowsRole.h"
#include <QCoreApplication>
#include <QScopeGuard>
#include <exception>
#include <memory>
#include <utility>

namespace {
struct DropTimerParts {
    DiskFileFacts facts;
    QtDropCountdown countdown;
    clsFileDropTimer timer{facts, countdown};
};

std::unique_ptr<DropTimerParts> &storedParts()
{
    static std::unique_ptr<DropTimerParts> parts;
    return parts;
}
}

clsFileDropTimer::clsFileDropTimer(const FileFacts &facts, DropCountdown &countdown)
    : mFacts(facts), mCountdown(countdown)
{
}

clsFileDropTimer &clsFileDropTimer::getSingletonInstance()
{
    auto &parts = storedParts();
    if (!parts) {
        auto made = std::make_unique<DropTimerParts>();
        parts = std::move(made);
        // Its timer must not outlive the event loop's application object.
        qAddPostRoutine([] { storedParts().reset(); });
    }
    return parts->timer;
}

bool clsFileDropTimer::isCounting() const
{
    return mCountdown.isRunning();
}

void clsFileDropTimer::addFolderItem(const QString &path)
{
    if (mFacts.isFolder(path)) {
        modDebug::debug("Oops - tried to add a directory to the timer's file array");
        return;
    }
    mFilesBeingAccumulated.append(path);
    mCountdown.stop();
    mCountdown.restart(kPeriodMs, [this] { Event_Action(); });
}

qint64 clsFileDropTimer::selectionRule()
{
    if (!AppPrefStore::has("pdf1SelectionOp"))
        return 0;
    // A damaged or unknown stored rule is the first one, as on the drop pad: a
    // hand-over of two documents never loads nothing because of it.
    bool ok = false;
    const qint64 rule = AppPrefStore::get("pdf1SelectionOp").toLongLong(&ok);
    return ok && rule >= 0 && rule <= 5 ? rule : 0;
}

void clsFileDropTimer::decideTwo(const QString &first, const QString &second)
{
    const qint64 rule = selectionRule();
    ifControlWindowRole &controlWindow = modRoles::get<ifControlWindowRole>();
    // A file that is missing (a mistyped name on the command line, one deleted since
    // the drop) takes its side all the same: the comparison refuses it with the
    // alert that names it, and the other file is loaded.
    for (const QString &file : {first, second})
        if (!mFacts.exists(file))
            modDebug::debug("clsFileDropTimer.Event_Action - " + file + " does not exist");
    switch (pickPDF1(rule, first, second, mFacts)) {
    case DropPick::First:
        controlWindow.loadPDF1(first);
        controlWindow.loadPDF2(second);
        break;
    case DropPick::Second:
        controlWindow.loadPDF1(second);
        controlWindow.loadPDF2(first);
        break;
    case DropPick::None:
        controlWindow.loadPDF1(std::nullopt);
        controlWindow.loadPDF2(std::nullopt);
        break;
    }
}

void clsFileDropTimer::decideOne(const QString &file)
{
    ifControlWindowRole &controlWindow = modRoles::get<ifControlWindowRole>();
    switch (modRoles::get<ifFileOpeningRole>().askWhich()) {
    case 1:
        controlWindow.loadPDF1(file);
        break;
    case 2:
        controlWindow.loadPDF2(file);
        break;
    default:
        break;
    }
}

void clsFileDropTimer::Event_Action()
{
    // The question is modal: a countdown restarted by a file arriving meanwhile
    // must not start a second decision inside the first.
    if (mFiring)
        return;
    mFiring = true;
    // Whatever happens, the hand-over ends with an empty collection, so a failed
    // firing cannot turn the next single file into a refused group of three.
    const auto finish = qScopeGuard([this] {
        mFilesBeingAccumulated.clear();
        mCountdown.stop();
        mFiring = false;
    });
    const QStringList files = mFilesBeingAccumulated;
    try {
        if (files.size() == 2)
            decideTwo(files.at(0), files.at(1));
        else if (files.size() == 1)
            decideOne(files.at(0));
        else if (files.size() > 2)
            modV4Globals::doErrorAlert("Sorry.", "You may only drop one or two files at a time on Quorvel.");
    } catch (const std::exception &e) {
        modDebug::debug(QString("clsFileDropTimer.Event_Action - ") + e.what());
        modRoles::get<ifStartupWindowsRole>().showErrorReport("std::exception", e.what());
    }
    for (const std::function<void()> &then : std::exchange(mAfterHandOver, {}))
        then();
}

void clsFileDropTimer::afterHandOver(std::function<void()> then)
{
    mAfterHandOver.push_back(std::move(then));
}

namespace modSingletonInstances {
clsFileDropTimer &theFileDropTimer()
{
    return clsFileDropTimer::getSingletonInstance();
}
}
