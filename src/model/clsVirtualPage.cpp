#include "model/clsVirtualPage.h"

#include "foundation/modDebug.h"
#include "foundation/modV4TextHelpers.h"
#include "model/modThumbnailFolders.h"
#include "model/modelValues.h"

#include <QDomDocument>
#include <QDomElement>
#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <mutex>

namespace {

const QString kElement = QStringLiteral("virtual_page");

QImage newWhitePicture(int width, int height)
{
    QImage pic(width, height, QImage::Format_RGB32);
    pic.fill(Qt::white);
    return pic;
}

QDomDocument documentOf(const QDomNode &node)
{
    return node.isDocument() ? node.toDocument() : node.ownerDocument();
}

std::atomic<qint64> identifiersMadeSoFar{0};

std::atomic<quint64> lastSerial{0};

quint64 nextSerial() { return ++lastSerial; }

// The identifier owed under `serial`: one random identifier of the process with the
// number laid over 64 of its bits that are neither version nor variant, so every number
// gives another identifier, and another process (another random one) others again.
QString owedIdentifier(quint64 serial)
{
    static const QUuid base = QUuid::createUuid();
    QUuid id = base;
    id.data2 ^= quint16(serial >> 48);
    for (int i = 0; i < 6; ++i)
        id.data4[2 + i] ^= uchar(serial >> (8 * i));
    ++identifiersMadeSoFar;
    return id.toString(QUuid::Id128);
}

// A page without an identifier owed (a new object, or read from a file without one)
// makes a random one on its first read and keeps it: a page map shares its pages with
// its copies, so that first read may come from two threads at once.
std::mutex &randomIdentifierLock()
{
    static std::mutex lock;
    return lock;
}

}  // namespace

clsVirtualPage::clsVirtualPage(qint64 pdfNum, qint64 pageNum, qint64 side)
    : mGUIDSerial(nextSerial()), mParentPageNum(pageNum), mParentPDFNum(pdfNum), mSideOfSpread(side == -1 ? kWholePage : side)
{
    // The identifier it has at once is made when it is first read: nothing tells the two
    // apart, and the maps of a document of millions of pages held hundreds of megabytes
    // of identifiers no one had read (memory_budget.sh).
}

clsVirtualPage::clsVirtualPage(qint64 pdfNum, qint64 pageNum, qint64 side, quint64 serial)
    : mGUIDSerial(serial), mParentPageNum(pageNum), mParentPDFNum(pdfNum), mSideOfSpread(side == -1 ? kWholePage : side)
{
}

quint64 clsVirtualPage::reserveIdentifiers(quint64 count) { return lastSerial.fetch_add(count) + 1; }

clsVirtualPage::clsVirtualPage(qint64 pdfNum, const QDomNode &node)
{
    if (node.isNull() || !node.isElement())
        return;
    const QDomElement e = node.toElement();
    if (e.tagName() != kElement)
        return;
    mParentPDFNum = pdfNum;
    mGUID = e.attribute(QStringLiteral("guid"));
    mDoIgnorePage = modV4Globals::str2Bool(e.attribute(QStringLiteral("ignore_page")));
    mParentPageNum = modelValues::integerAttribute(e, QStringLiteral("parent_page_num"));
    mSideOfSpread = modelValues::integerAttribute(e, QStringLiteral("side_of_spread"));
}

clsVirtualPage::clsVirtualPage(const clsVirtualPage &other)
    : mDoIgnorePage(other.mDoIgnorePage), mGUIDSerial(other.mGUIDSerial), mGUID(other.keptIdentifier()),
      mParentPageNum(other.mParentPageNum), mParentPDFNum(other.mParentPDFNum), mSideOfSpread(other.mSideOfSpread),
      mPictures(other.mPictures ? std::make_unique<Pictures>(*other.mPictures) : nullptr)
{
}

clsVirtualPage &clsVirtualPage::operator=(const clsVirtualPage &other)
{
    if (this != &other) {
        clsVirtualPage copy(other);
        *this = std::move(copy);
    }
    return *this;
}

clsVirtualPage::~clsVirtualPage() = default;

clsVirtualPage::Pictures &clsVirtualPage::pictures()
{
    if (!mPictures)
        mPictures = std::make_unique<Pictures>();
    return *mPictures;
}

void clsVirtualPage::setThumbnail(const QImage &pic) { pictures().whole = pic; }

QString clsVirtualPage::GUID() const
{
    // An owed identifier is made anew on each read and never kept: the page may be shared.
    if (mGUIDSerial != 0)
        return mGUID.isEmpty() ? owedIdentifier(mGUIDSerial) : mGUID;
    const std::lock_guard<std::mutex> lock(randomIdentifierLock());
    if (mGUID.isEmpty()) {
        mGUID = modV4Globals::GenerateGUID_MBS(false);
        ++identifiersMadeSoFar;
    }
    return mGUID;
}

QString clsVirtualPage::keptIdentifier() const
{
    if (mGUIDSerial != 0)
        return mGUID;
    const std::lock_guard<std::mutex> lock(randomIdentifierLock());
    return mGUID;
}

qint64 clsVirtualPage::identifiersMade() { return identifiersMadeSoFar; }

void clsVirtualPage::appendXML(const QDomNode &parent) const
{
    if (parent.isNull())
        return;
    QDomDocument doc = documentOf(parent);
    if (doc.isNull())
        return;
    QDomElement e = doc.createElement(kElement);
    QDomNode(parent).appendChild(e);
    e.setAttribute(QStringLiteral("guid"), GUID());
    e.setAttribute(QStringLiteral("ignore_page"), modV4Globals::bool2Str(mDoIgnorePage));
    e.setAttribute(QStringLiteral("parent_page_num"), QString::number(mParentPageNum));
    e.setAttribute(QStringLiteral("side_of_spread"), QString::number(mSideOfSpread));
}

clsVirtualPagePtr clsVirtualPage::clone() const
{
    auto copy = std::make_shared<clsVirtualPage>();
    copy->mDoIgnorePage = mDoIgnorePage;
    copy->mGUIDSerial = mGUIDSerial;
    copy->mGUID = keptIdentifier();
    copy->mParentPageNum = mParentPageNum;
    copy->mParentPDFNum = mParentPDFNum;
    copy->mSideOfSpread = mSideOfSpread;
    if (mPictures)  // shared picture data; the copy makes its own halves
        copy->pictures().whole = mPictures->whole;
    return copy;
}

qint64 clsVirtualPage::operator_compare(const clsVirtualPage *other) const
{
    if (!other)
        return 1;
    if (mDoIgnorePage != other->mDoIgnorePage || mParentPageNum != other->mParentPageNum
        || mParentPDFNum != other->mParentPDFNum || mSideOfSpread != other->mSideOfSpread)
        return 1;
    return 0;
}

bool clsVirtualPage::sameRecord(const clsVirtualPage &other) const
{
    if (operator_compare(other) != 0 || mGUIDSerial != other.mGUIDSerial)
        return false;
    if (mGUIDSerial != 0)
        return mGUID == other.mGUID;
    // Either may make its random identifier on another thread meanwhile.
    const std::lock_guard<std::mutex> lock(randomIdentifierLock());
    return mGUID == other.mGUID;
}

QString clsVirtualPage::getDisplayText() const
{
    QString text = (mParentPDFNum == 1) ? QStringLiteral(" (PDF1 pg ") : QStringLiteral(" (PDF2 pg ");
    text += QString::number(mParentPageNum);
    switch (mSideOfSpread) {
    case kWholePage:
        text += QStringLiteral(" full PDF page");
        break;
    case kLeftHalf:
        text += QStringLiteral(" LEFT");
        break;
    case kRightHalf:
        text += QStringLiteral(" RIGHT");
        break;
    default:
        break;
    }
    text += QLatin1Char(')');
    return text;
}

clsVirtualPagePtr clsVirtualPage::splitSpreadAndReturnRightPage()
{
    if (mSideOfSpread != kWholePage) {
        modDebug::debug(QStringLiteral(
            "Called function clsVirtualPage.splitSpreadAndReturnRightPage on an object which is already split!"));
        return nullptr;
    }
    auto right = std::make_shared<clsVirtualPage>(mParentPDFNum, mParentPageNum, kRightHalf);
    right->mDoIgnorePage = mDoIgnorePage;
    mSideOfSpread = kLeftHalf;
    return right;
}

void clsVirtualPage::RejoinSplitPageWithOtherPage(const clsVirtualPage &other)
{
    if (mSideOfSpread == kWholePage) {
        modDebug::debug(QStringLiteral(
            "Called function clsVirtualPage.RejoinSplitPageWithOtherPage on an object which is NOT split!"));
    }
    mSideOfSpread = kWholePage;
    mDoIgnorePage = other.mDoIgnorePage;
}

PdfRect clsVirtualPage::adjustRectForSplitStatus(const PdfRect &rect, qint64 rotationAngle) const
{
    // The page-map editor offers no split for a rotated document, so its pages are never cut.
    if (rotationAngle != 0)
        return rect;
    double left = std::min(rect.Left, rect.Right);
    double right = std::max(rect.Left, rect.Right);
    const double top = std::max(rect.Top, rect.Bottom);
    const double bottom = std::min(rect.Top, rect.Bottom);
    if (mSideOfSpread == kLeftHalf)
        right = left + (right - left) * 0.5;
    else if (mSideOfSpread == kRightHalf)
        left = right - (right - left) * 0.5;
    return PdfRect(left, top, right, bottom);
}

double clsVirtualPage::getXOffset(const PdfRect &rect) const
{
    if (mSideOfSpread != kRightHalf)
        return 0.0;
    return std::max(rect.Left, rect.Right) - std::min(rect.Left, rect.Right);
}

void clsVirtualPage::getParentThumbnailPic()
{
    // Decoded when first drawn, not when the page is made: a map of thousands of pages
    // opens at once, and the pages of one parent page share one picture.
    const QImage pic = modThumbnailFolders::thumbnailOf(mParentPDFNum, mParentPageNum);
    if (!pic.isNull())
        pictures().whole = pic;
}

QImage clsVirtualPage::halfOfThumbnail(qint64 side)
{
    if (!mPictures)
        return QImage();
    const QImage &whole = mPictures->whole;
    QImage &kept = (side == kLeftHalf) ? mPictures->left : mPictures->right;
    if (!kept.isNull())
        return kept;
    if (whole.isNull())
        return QImage();
    const int halfWidth = whole.width() / 2;
    if (halfWidth < 1)
        return QImage();
    QImage half = newWhitePicture(halfWidth, whole.height());
    {
        QPainter painter(&half);
        const double x = (side == kLeftHalf) ? 0.0 : -whole.width() / 2.0;
        painter.drawImage(QPointF(x, 0.0), whole);
    }
    kept = half;
    return kept;
}

QImage clsVirtualPage::Thumbnail()
{
    if (!mPictures || mPictures->whole.isNull())
        getParentThumbnailPic();

    QImage shown;
    switch (mSideOfSpread) {
    case kWholePage:
        shown = mPictures ? mPictures->whole : QImage();
        break;
    case kLeftHalf:
    case kRightHalf:
        shown = halfOfThumbnail(mSideOfSpread);
        break;
    default:
        break;
    }
    if (!mDoIgnorePage || shown.isNull())
        return shown;

    // An ignored page is shown under a light grey veil, made anew each time so the
    // kept pictures stay clean.
    QImage veiled = newWhitePicture(shown.width(), shown.height());
    QPainter painter(&veiled);
    painter.drawImage(QPointF(0.0, 0.0), shown);
    painter.setOpacity(0.7);
    painter.fillRect(veiled.rect(), QColor(0xF0, 0xF0, 0xF0));
    painter.end();
    return veiled;
}
