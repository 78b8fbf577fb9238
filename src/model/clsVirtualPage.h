#pragma once
// One entry of a page map: a page of one document, or one half of a spread,
// possibly set aside, with its identifier and thumbnail.
#include "platform/pdflib/PdfTypes.h"

#include <QImage>
#include <QString>
#include <QtGlobal>
#include <memory>

class QDomNode;
class clsVirtualPage;

using clsVirtualPagePtr = std::shared_ptr<clsVirtualPage>;

class clsVirtualPage {
public:
    static constexpr qint64 kWholePage = 0;
    static constexpr qint64 kLeftHalf = 1;
    static constexpr qint64 kRightHalf = 2;

    // A page with the values of a new object: document 0, page 0, whole, not
    // ignored, no identifier yet, no thumbnail.
    clsVirtualPage() = default;
    clsVirtualPage(const clsVirtualPage &other);
    clsVirtualPage &operator=(const clsVirtualPage &other);
    clsVirtualPage(clsVirtualPage &&) noexcept = default;
    clsVirtualPage &operator=(clsVirtualPage &&) noexcept = default;
    ~clsVirtualPage();
    // A page of a document; side -1 means the whole page. Makes its identifier; the
    // thumbnail is looked for when it is first asked for.
    clsVirtualPage(qint64 pdfNum, qint64 pageNum, qint64 side);
    // The same, owing the identifier of `serial`, one of those reserveIdentifiers gave:
    // a run of pages made again from its first page and serial is the same records.
    clsVirtualPage(qint64 pdfNum, qint64 pageNum, qint64 side, quint64 serial);
    // Reserves the identifiers of `count` pages made by the counted constructor; the
    // first serial.
    static quint64 reserveIdentifiers(quint64 count);
    // Reads a "virtual_page" element; any other node leaves the values of a new object.
    // The values are taken as they stand; the page map checks them against its document.
    clsVirtualPage(qint64 pdfNum, const QDomNode &node);

    // Appends this page's "virtual_page" element to parent; nothing for a null node.
    void appendXML(const QDomNode &parent) const;

    // Same document, page, side, flag, identifier and whole-page thumbnail.
    clsVirtualPagePtr clone() const;

    // 0 when flag, page, document and side are equal, 1 otherwise (also for no page).
    qint64 operator_compare(const clsVirtualPage *other) const;
    qint64 operator_compare(const clsVirtualPage &other) const { return operator_compare(&other); }
    bool operator==(const clsVirtualPage &other) const { return operator_compare(other) == 0; }
    // The same record: what operator_compare looks at and the identifier, owed or kept
    // (pictures are not compared: they are read again from their files). Makes no identifier.
    bool sameRecord(const clsVirtualPage &other) const;

    // " (PDF1 pg 3 full PDF page)", " (PDF2 pg 12 LEFT)", ...
    QString getDisplayText() const;

    // Makes this page the left half and returns the new right half; nothing (and a
    // log line) when this page is not whole.
    clsVirtualPagePtr splitSpreadAndReturnRightPage();
    // Makes this page whole again and takes the other half's flag.
    void RejoinSplitPageWithOtherPage(const clsVirtualPage &other);

    // The part of rect this page shows: for rotation 0 the rectangle with ordered
    // edges, halved for a split page; for any other rotation rect itself.
    PdfRect adjustRectForSplitStatus(const PdfRect &rect, qint64 rotationAngle) const;
    // Distance from the page's left edge to a right half's left edge; 0 otherwise.
    double getXOffset(const PdfRect &rect) const;

    bool DoIgnorePage() const { return mDoIgnorePage; }
    void setDoIgnorePage(bool v) { mDoIgnorePage = v; }
    // The page's identifier (32 hexadecimal digits), made when it is read.
    QString GUID() const;
    // Identifiers made so far in this process (read or written, by any page; an owed
    // identifier is made on each read).
    static qint64 identifiersMade();
    void setGUID(const QString &v) { mGUID = v; }
    qint64 ParentPageNum() const { return mParentPageNum; }
    void setParentPageNum(qint64 v) { mParentPageNum = v; }
    qint64 ParentPDFNum() const { return mParentPDFNum; }
    void setParentPDFNum(qint64 v) { mParentPDFNum = v; }
    qint64 SideOfSpread() const { return mSideOfSpread; }
    void setSideOfSpread(qint64 v) { mSideOfSpread = v; }

    // The picture to show: the whole thumbnail, its left or right half, veiled
    // light grey when the page is ignored; a null image while there is none. The
    // whole thumbnail is read on the first call that finds its file and kept; pages of
    // the same parent page share its data.
    QImage Thumbnail();
    // Replaces the whole-page thumbnail; halves made earlier stay.
    void setThumbnail(const QImage &pic);

private:
    // The identifier set or read so far, as a copy takes it.
    QString keptIdentifier() const;
    void getParentThumbnailPic();
    QImage halfOfThumbnail(qint64 side);

    bool mDoIgnorePage = false;
    // Set by the counted constructor: the identifier it owes, made from this number
    // whenever it is read, so that copies and clones share it without making it (a map of
    // a million pages is copied at once). 0: none owed.
    quint64 mGUIDSerial = 0;
    // Set, or read from a file; else made on the first read when none is owed.
    mutable QString mGUID;
    qint64 mParentPageNum = 0;
    qint64 mParentPDFNum = 0;
    qint64 mSideOfSpread = 0;
    // Made when a picture is first kept: most pages of a map of millions are never shown.
    struct Pictures {
        QImage whole, left, right;
    };
    Pictures &pictures();
    std::unique_ptr<Pictures> mPictures;
};
