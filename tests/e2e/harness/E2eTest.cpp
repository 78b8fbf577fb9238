/*
 * Gives each test a scratch directory, an X display of its own and the program running on it, and
 * drives that program from outside as a user would. Input goes through xdotool, pictures come from
 * ImageMagick's import, and both run with the environment of clientEnvironment. SetUp builds
 * scratch directory, display and program in that order, and TearDown takes them down in reverse. A
 * Window is only an id with the place last measured, so methods call refreshed before they rely on
 * its rectangle. The waits all rest on waitUntil or on a deadline stretched by patient().
 */
#include "E2eTest.h"

#include "WindowClose.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>

namespace e2e {

namespace {

// Becomes a directory name, hence no slashes: the parameterised suite
// "Screens/WindowsToTheFrontE2e" turns into "Screens_WindowsToTheFrontE2e". Works only while a
// test is running, as current_test_info() is null otherwise.
QString testName()
{
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    return QString("%1.%2").arg(info->test_suite_name(), info->name()).replace('/', '_');
}

// Matches the whole title and nothing longer, so a search for "Quorvel" does not find "Quorvel
// Help [LOCAL]". The title "a / b (View 2) @ 100 %" becomes "^a / b \(View 2\) @ 100 %$";
// unescaped, the brackets would be read as a group and the title would not match.
QString xdotoolPattern(const QString &title)
{
    // xdotool takes an extended regular expression.
    QString escaped;
    for (const QChar c : title) {
        if (QStringLiteral("\\^$.|?*+()[]{}").contains(c))
            escaped += '\\';
        escaped += c;
    }
    return '^' + escaped + '$';
}

QString coordinate(int v) { return QString::number(v); }

}  // namespace

// Each ASSERT leaves SetUp at once, so later members may still be null when TearDown runs.
void E2eTest::SetUp()
{
    const QStringList missing = missingTools();
    ASSERT_TRUE(missing.isEmpty()) << "not installed: " << qPrintable(missing.join(", "))
                                   << " (bash scripts/install-deps.sh installs them)";
    mArtifacts = QDir(QCoreApplication::applicationDirPath()).filePath("../e2e-artifacts/" + testName());
    // Pictures of an earlier run of the same test must not mix with the new ones.
    QDir(mArtifacts).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(mArtifacts)) << qPrintable(mArtifacts);
    // Resolves the ".." in the path. This has to follow mkpath, because canonicalPath() is empty
    // for a directory that does not exist.
    mArtifacts = QDir(mArtifacts).canonicalPath();
    mScratch = std::make_unique<QTemporaryDir>(QDir::temp().filePath("quorvel-e2e-XXXXXX"));
    ASSERT_TRUE(mScratch->isValid());
    mDisplay = std::make_unique<XvfbDisplay>(mScratch->path(), screenSize());
    ASSERT_TRUE(mDisplay->isRunning()) << qPrintable(mDisplay->error());
    mProgram = std::make_unique<ProgramUnderTest>(*mDisplay, mScratch->path());
}

// GoogleTest calls this even after a fatal failure in SetUp, which is why the members are tested
// before use. The order matters: the program stops before its output is read, logs are copied
// while the scratch directory still exists, and the display goes only after its clients.
void E2eTest::TearDown()
{
    if (mProgram) {
        mProgram->stop();
        const QString output = mProgram->output();
        QFile log(QDir(mArtifacts).filePath("quorvel.log"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate))
            log.write(output.toLocal8Bit());
        // A sanitizer's report fails the run whatever the run itself checked.
        EXPECT_FALSE(output.contains("Sanitizer") || output.contains("runtime error:"))
            << "the program reported a memory or undefined-behaviour error (quorvel.log below)";
        if (HasFailure() && !output.isEmpty())
            std::printf("--- quorvel printed:\n%s\n---\n", qPrintable(output));
    }
    if (mScratch && !mArtifacts.isEmpty()) {
        const QString kept = QDir(mArtifacts).filePath("xvfb.log");
        // QFile::copy refuses to overwrite, so an old copy has to go first.
        QFile::remove(kept);
        QFile::copy(scratchPath("xvfb.log"), kept);
    }
    if (HasFailure())
        std::printf("screenshots and logs: %s\n", qPrintable(mArtifacts));
    mProgram.reset();
    if (mWindowManager && !mArtifacts.isEmpty()) {
        const QString kept = QDir(mArtifacts).filePath("openbox.log");
        QFile::remove(kept);
        QFile::copy(scratchPath("openbox.log"), kept);
    }
    mWindowManager.reset();
    mDisplay.reset();
    // Deletes the directory with everything in it; whatever is to be kept must be in mArtifacts by
    // now.
    mScratch.reset();
}

QString E2eTest::scratchPath(const QString &name) const { return QDir(mScratch->path()).filePath(name); }

bool E2eTest::startProgram(const QStringList &arguments, const QMap<QString, QString> &environment)
{
    if (mProgram->start(arguments, environment))
        return true;
    ADD_FAILURE() << qPrintable(mProgram->error());
    return false;
}

// From here on mWindowManager is set, which changes how the other methods measure: refreshed asks
// xwininfo instead of xdotool, and frameRect adds the frame's margins.
bool E2eTest::startWindowManager()
{
    mWindowManager = std::make_unique<WindowManager>(mScratch->path(), clientEnvironment());
    if (mWindowManager->isRunning())
        return true;
    ADD_FAILURE() << qPrintable(mWindowManager->error());
    return false;
}

QRect E2eTest::frameRect(const Window &window)
{
    if (!mWindowManager)
        return window.rect;
    return window.rect.marginsAdded(mWindowManager->frameExtents(window.id));
}

// Waits until the frame has kept one place and size for stillMs. Returns nothing in two cases:
// quietly when the window is gone, and with a recorded failure when it still moves at the
// deadline.
std::optional<QRect> E2eTest::settledFrame(const Window &window, int stillMs, int timeoutMs)
{
    const QDeadlineTimer deadline(patient(timeoutMs));
    std::optional<QRect> last;
    QElapsedTimer still;
    for (;;) {
        const std::optional<Window> now = refreshed(window);
        if (!now)
            return std::nullopt;
        const QRect frame = frameRect(*now);
        // An empty last differs from every frame, so the first pass always starts the clock; any
        // later change starts it afresh.
        if (frame != last) {
            last = frame;
            still.start();
        } else if (still.elapsed() >= stillMs) {
            return last;
        }
        if (deadline.hasExpired()) {
            ADD_FAILURE() << "the window " << qPrintable(window.id) << " never held still";
            return std::nullopt;
        }
        QThread::msleep(100);
    }
}

// Built from nothing rather than from the runner's environment, so a DISPLAY or locale set there
// does not reach the tools. PATH is carried over so that they find what they need.
QProcessEnvironment E2eTest::clientEnvironment() const
{
    QProcessEnvironment env;
    env.insert("PATH", qEnvironmentVariable("PATH"));
    mDisplay->addTo(env);
    return env;
}

ToolResult E2eTest::xdotool(const QStringList &arguments, int timeoutMs)
{
    return runTool("xdotool", arguments, clientEnvironment(), timeoutMs);
}

// Visible windows with exactly this title, each with its current place. The list is empty when
// there is none, which is no failure here.
std::vector<Window> E2eTest::findWindows(const QString &title)
{
    std::vector<Window> windows;
    const ToolResult found = xdotool({"search", "--onlyvisible", "--name", xdotoolPattern(title)});
    // xdotool exits 1 when nothing matches.
    for (const QByteArray &line : found.out.split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // A window may close between the search and this query; it is then left out.
        if (const auto window = refreshed(Window{QString::fromLatin1(line.trimmed()), {}}))
            windows.push_back(*window);
    }
    return windows;
}

// Takes the first match in xdotool's order when several windows share the title. A timeout is
// recorded as a failure, so this does not suit a window that may rightly stay away.
std::optional<Window> E2eTest::waitForWindow(const QString &title, int timeoutMs)
{
    std::optional<Window> window;
    waitUntil(
        [&] {
            const std::vector<Window> windows = findWindows(title);
            if (!windows.empty())
                window = windows.front();
            return window.has_value();
        },
        timeoutMs);
    if (!window)
        ADD_FAILURE() << "no window titled \"" << qPrintable(title) << "\" within " << patient(timeoutMs) << " ms";
    return window;
}

// Gone means no longer among the visible windows that have a name: a hidden window counts as gone
// even if it still exists. Whole lines are compared, so the id 123 is not found in 1234. A timeout
// only returns false.
bool E2eTest::waitForWindowGone(const Window &window, int timeoutMs)
{
    return waitUntil(
        [&] {
            const ToolResult visible = xdotool({"search", "--onlyvisible", "--name", "."});
            return !visible.out.split('\n').contains(window.id.toLatin1());
        },
        timeoutMs);
}

// Measures the window anew and keeps its id; returns nothing when the tool cannot answer for that
// id, as for a window already destroyed.
std::optional<Window> E2eTest::refreshed(const Window &window)
{
    // Under a window manager xdotool adds the frame's offset to a framed window's
    // place once more; xwininfo's absolute corner is where the window is.
    if (mWindowManager)
        return placeOnScreen(window);
    const ToolResult geometry = xdotool({"getwindowgeometry", "--shell", window.id});
    if (!geometry.ok)
        return std::nullopt;
    // The --shell output is one NAME=number a line, such as "WIDTH=640".
    QMap<QString, int> values;
    for (const QByteArray &line : geometry.out.split('\n')) {
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromLatin1(line.left(eq)), line.mid(eq + 1).toInt());
    }
    return Window{window.id, QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"))};
}

// Reads lines such as "  Absolute upper-left X:  112", trimmed on both sides of the first colon.
// Lines whose value is not a number are stored as 0, which does no harm because only the four
// names below are looked up.
std::optional<Window> E2eTest::placeOnScreen(const Window &window)
{
    const ToolResult info = runTool("xwininfo", {"-id", window.id}, clientEnvironment(), 5000);
    if (!info.ok)
        return std::nullopt;
    QMap<QString, int> values;
    for (const QByteArray &line : info.out.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0)
            values.insert(QString::fromLatin1(line.left(colon).trimmed()), line.mid(colon + 1).trimmed().toInt());
    }
    return Window{window.id, QRect(values.value("Absolute upper-left X"), values.value("Absolute upper-left Y"),
                                   values.value("Width"), values.value("Height"))};
}

// Sets the X input focus without raising the window. With --sync xdotool returns only once the
// focus has changed, so keys sent next do not go to the window that had it before.
bool E2eTest::focus(const Window &window)
{
    const ToolResult focused = xdotool({"windowfocus", "--sync", window.id});
    if (!focused.ok)
        ADD_FAILURE() << "cannot focus window " << qPrintable(window.id) << ": " << qPrintable(focused.err);
    return focused.ok;
}

// The point is counted from the window's top left corner. Move and click go in one xdotool call,
// and whatever window lies topmost at that point gets the click.
bool E2eTest::click(const Window &window, QPoint at, int button, int repeat)
{
    const ToolResult r = xdotool({"mousemove", "--window", window.id, coordinate(at.x()), coordinate(at.y()),
                                  "click", "--repeat", QString::number(repeat), QString::number(button)});
    if (!r.ok)
        ADD_FAILURE() << "click failed: " << qPrintable(r.err);
    return r.ok;
}

bool E2eTest::drag(const Window &window, QPoint from, QPoint to, int button)
{
    QStringList args{"mousemove", "--window", window.id, coordinate(from.x()), coordinate(from.y()),
                     "mousedown", QString::number(button)};
    // A few steps in between, as a hand moves: widgets see the motion, not just the end.
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        // Multiplied before it is divided, so rounding does not add up and the last step lands
        // exactly on the end: a drag of 10 pixels moves to 3, 5, 8 and 10.
        const QPoint p = from + (to - from) * i / kSteps;
        args << "sleep" << "0.02" << "mousemove" << "--window" << window.id << coordinate(p.x()) << coordinate(p.y());
    }
    args << "mouseup" << QString::number(button);
    const ToolResult r = xdotool(args);
    if (!r.ok)
        ADD_FAILURE() << "drag failed: " << qPrintable(r.err);
    return r.ok;
}

// X reports wheel notches as clicks of button 4 (up) and 5 (down). Positive notches turn up, so -3
// clicks button 5 three times; 0 does nothing, not even move the pointer.
bool E2eTest::wheel(const Window &window, QPoint at, int notches, const QString &held)
{
    if (notches == 0)
        return true;
    // Held keys go to the window with the keyboard focus.
    if (!held.isEmpty() && !focus(window))
        return false;
    QStringList args{"mousemove", "--window", window.id, coordinate(at.x()), coordinate(at.y())};
    if (!held.isEmpty())
        args << "keydown" << held;
    args << "click" << "--repeat" << QString::number(std::abs(notches)) << "--delay" << "60"
         << QString::number(notches > 0 ? 4 : 5);
    // Released in the same call that pressed it; a key left down would alter all later input on
    // this display.
    if (!held.isEmpty())
        args << "keyup" << held;
    const ToolResult r = xdotool(args);
    if (!r.ok)
        ADD_FAILURE() << "wheel failed: " << qPrintable(r.err);
    return r.ok;
}

// Spaces separate strokes and a plus joins keys pressed together: "ctrl+w" is one stroke, "Up Up
// Return" three in turn. They go to whatever has the focus, hence the focus first.
bool E2eTest::key(const Window &window, const QString &keys)
{
    if (!focus(window))
        return false;
    const ToolResult r = xdotool(QStringList{"key", "--delay", "20"} + keys.split(' ', Qt::SkipEmptyParts));
    if (!r.ok)
        ADD_FAILURE() << "key " << qPrintable(keys) << " failed: " << qPrintable(r.err);
    return r.ok;
}

bool E2eTest::type(const Window &window, const QString &text)
{
    if (!focus(window))
        return false;
    // The "--" keeps a text that begins with a dash from being read as an option. The time allowed
    // grows with the text: 200 characters need about 4 s at 20 ms each and get 15 s.
    const ToolResult r = xdotool({"type", "--delay", "20", "--", text}, 5000 + 50 * int(text.size()));
    if (!r.ok)
        ADD_FAILURE() << "typing failed: " << qPrintable(r.err);
    return r.ok;
}

// Only asks: true does not mean that the window has closed. Follow it with waitForWindowGone where
// the next step depends on that.
bool E2eTest::closeWindow(const Window &window)
{
    // Ids are handled as the decimal text xdotool prints; anything else fails the conversion.
    bool ok = false;
    const quint32 id = window.id.toUInt(&ok);
    if (!ok || !requestWindowClose(mDisplay->name(), mDisplay->cookie(), id)) {
        ADD_FAILURE() << "cannot ask window " << qPrintable(window.id) << " to close";
        return false;
    }
    return true;
}

// The result is not null even when the connection failed; the failure is recorded and the caller
// still gets the object.
std::unique_ptr<MapWatch> E2eTest::watchMaps()
{
    auto watch = std::make_unique<MapWatch>(mDisplay->name(), mDisplay->cookie());
    if (!watch->connected())
        ADD_FAILURE() << "cannot watch the windows mapped";
    return watch;
}

std::unique_ptr<WindowPings> E2eTest::watchPings(const Window &window)
{
    bool ok = false;
    const quint32 id = window.id.toUInt(&ok);
    auto pings = std::make_unique<WindowPings>(mDisplay->name(), mDisplay->cookie(), ok ? id : 0);
    if (!ok || !pings->connected())
        ADD_FAILURE() << "cannot ping window " << qPrintable(window.id);
    return pings;
}

bool E2eTest::moveWindow(const Window &window, QPoint topLeft)
{
    const ToolResult r = xdotool({"windowmove", "--sync", window.id, coordinate(topLeft.x()), coordinate(topLeft.y())});
    if (!r.ok)
        ADD_FAILURE() << "cannot move window " << qPrintable(window.id) << ": " << qPrintable(r.err);
    return r.ok;
}

// Changes the stacking order only; the keys stay where they were until focus is called.
bool E2eTest::raiseWindow(const Window &window)
{
    const ToolResult r = xdotool({"windowraise", window.id});
    if (!r.ok)
        ADD_FAILURE() << "cannot raise window " << qPrintable(window.id) << ": " << qPrintable(r.err);
    return r.ok;
}

QImage E2eTest::screenshot(const QString &name) { return grab(name, {}); }

QImage E2eTest::screenshot(const Window &window, const QString &name)
{
    const std::optional<Window> now = refreshed(window);
    if (!now) {
        ADD_FAILURE() << "window " << qPrintable(window.id) << " is gone";
        return {};
    }
    return grab(name, now->rect);
}

// The running number makes the files sort in the order taken: 01-, 02- and so on. It is padded to
// two digits, so after 99 comes 100.
QString E2eTest::nextShotName(const QString &name)
{
    return QString("%1-%2.png").arg(++mShots, 2, 10, QChar('0')).arg(name);
}

// Takes the picture from the root window, so anything lying over the area is in it too. A null
// area means the whole screen. With keep the file gets a number and a copy among the artifacts;
// without it each call overwrites the same scratch file, which lets a wait poll without filling
// the directory.
QImage E2eTest::grab(const QString &name, const QRect &area, bool keep)
{
    const QString fileName = keep ? nextShotName(name) : name + "-latest.png";
    const QString file = scratchPath(fileName);
    QStringList args{"-window", "root"};
    // An area of 640 by 480 at (100, 50) gives "640x480+100+50"; +repage then drops the offset,
    // leaving a plain picture of that size.
    if (!area.isNull())
        args << "-crop" << QString("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y())
             << "+repage";
    // True colour without a colour profile: grey screens would otherwise be written as
    // grey PNGs that carry an RGB profile, which the PNG reader complains about.
    const ToolResult r = runTool("import", args << "-strip" << "PNG24:" + file, clientEnvironment(), 10000);
    QImage image;
    if (!r.ok || !image.load(file)) {
        ADD_FAILURE() << "screenshot " << qPrintable(fileName) << " failed: " << qPrintable(r.err);
        return {};
    }
    if (!keep)
        return image;
    // Kept to look at; a copy that cannot be kept does not fail the run.
    const QString kept = QDir(mArtifacts).filePath(fileName);
    QFile::remove(kept);
    QFile::copy(file, kept);
    return image;
}

// Polls take until test accepts a picture. The result is null after a timeout, with the failure
// recorded.
QImage E2eTest::waitForGrab(const QString &name, const std::function<QImage()> &take,
                            const std::function<bool(const QImage &)> &test, int timeoutMs, const char *what)
{
    QImage last;
    const bool held = waitUntil(
        [&] {
            last = take();
            return !last.isNull() && test(last);
        },
        timeoutMs, 200);
    // Saved whether or not the wait succeeded, so a failed one leaves the last picture it saw. One
    // wait uses up one number, however many pictures it took.
    if (!last.isNull())
        last.save(QDir(mArtifacts).filePath(nextShotName(name)));
    if (!held) {
        ADD_FAILURE() << "the " << what << " never showed what \"" << qPrintable(name) << "\" waits for";
        return {};
    }
    return last;
}

namespace {

// X shows a mapped window black until the program first paints it, and a black area
// passes for ink: a window of one colour throughout is not drawn yet.
bool isOneColour(const QImage &picture)
{
    // RGB32 has four bytes a pixel and a fixed alpha, so the rows below can be read as QRgb and
    // compared whole.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    // Needs at least one pixel; callers rule out a null picture first.
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            if (row[x] != first)
                return false;
    }
    return true;
}

}  // namespace

QImage E2eTest::waitForPicture(const Window &window, const QString &name,
                               const std::function<bool(const QImage &)> &test, int timeoutMs)
{
    return waitForGrab(
        name,
        [&] {
            // Measured on every poll, so the crop follows a window that moves or is resized
            // meanwhile.
            const std::optional<Window> now = refreshed(window);
            return now ? grab(name, now->rect, false) : QImage();
        },
        [&test](const QImage &picture) { return !isOneColour(picture) && test(picture); }, timeoutMs, "window");
}

// Unlike waitForPicture, hands test pictures of a single colour as well, as an empty screen may be
// just what is awaited.
QImage E2eTest::waitForScreen(const QString &name, const std::function<bool(const QImage &)> &test, int timeoutMs)
{
    return waitForGrab(name, [&] { return grab(name, {}, false); }, test, timeoutMs, "screen");
}

// For a window that may be up only briefly: search and picture both happen between pause() and
// resume(). Returns the window together with the picture that passed, or nothing with a recorded
// failure.
std::optional<E2eTest::Caught> E2eTest::catchInPassing(const QString &title, const QString &name,
                                                       const std::function<bool(const QImage &)> &test,
                                                       int timeoutMs, int stepMs)
{
    std::optional<Caught> caught;
    QImage last;
    const QDeadlineTimer deadline(patient(timeoutMs));
    // pause() stands last, so it is not called once the window is caught or the time is up, and
    // each successful pause meets the resume() below. If it returns false the loop ends.
    while (!caught && !deadline.hasExpired() && program().pause()) {
        const std::vector<Window> windows = findWindows(title);
        if (!windows.empty()) {
            last = grab(name, windows.front().rect, false);
            if (!last.isNull() && !isOneColour(last) && test(last))
                caught = Caught{windows.front(), last};
        }
        program().resume();
        if (!caught)
            QThread::msleep(stepMs);
    }
    if (!last.isNull())
        last.save(QDir(mArtifacts).filePath(nextShotName(name)));
    if (!caught)
        ADD_FAILURE() << "the window \"" << qPrintable(title) << "\" never showed what \"" << qPrintable(name)
                      << "\" waits for";
    return caught;
}

// The text marked at the moment, as opposed to text copied on purpose, which clipboardText reads.
// An empty string can mean an empty selection or a failed xclip.
QString E2eTest::selectionText()
{
    const ToolResult r = runTool("xclip", {"-o", "-selection", "primary"}, clientEnvironment(), 3000);
    return r.ok ? QString::fromUtf8(r.out) : QString();
}

QString E2eTest::clipboardText()
{
    const ToolResult r = runTool("xclip", {"-o", "-selection", "clipboard"}, clientEnvironment(), 3000);
    return r.ok ? QString::fromUtf8(r.out) : QString();
}

// Records no failure itself; the caller decides what a timeout means. The test runs at least once,
// even with a limit of 0, and once more after the last sleep: with an unstretched limit of 250 ms
// and polls every 100 ms, a quick test runs at about 0, 100, 200 and 300 ms.
bool E2eTest::waitUntil(const std::function<bool()> &test, int timeoutMs, int pollMs)
{
    const QDeadlineTimer deadline(patient(timeoutMs));
    while (!test()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(pollMs);
    }
    return true;
}

}  // namespace e2e
