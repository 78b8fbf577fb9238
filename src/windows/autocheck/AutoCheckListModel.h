#pragma once
// The rows of the all-pages check list: one per listed report, in the order shown.
// A row keeps the page (the row's tag), the percentage text with the share it came
// from and the changed pixels; the number the percentage text begins with is read
// once, when the row is made, since sorting and colouring go by the value as shown.
//
// The model keeps a row as a packed record of eight bytes: its page, and the place of its
// result (the share and pixels as reported, the texts, the upper half of the page),
// kept once for a run of rows that report the same; its texts (a few distinct
// percentages, the reasons of the pairs in error) are each kept once and named by their
// place. A check of a million pairs that all read the same lists them in 8 MB.
//
// A pair the coordinator could not compare (share or count below 0, or a share that
// is not a number) is an error row: it says "Error", is drawn in the error colour,
// sorts below every compared pair and is never a page "with differences".
#include "windows/autocheck/clsAutoCheckResult.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QLocale>
#include <QString>
#include <array>
#include <functional>
#include <vector>

struct AutoCheckRow {
    qint64 page = 0;           // the row's tag
    QString percentText;       // column 1
    double percentTag = 0;     // column 1's tag: the share as reported
    qint64 pixelTag = 0;       // column 2's tag
    double shownPercent = 0;   // the number column 1 begins with
    bool failed = false;
    QString failure;           // why it failed, where known: the row's tool tip

    // The row a report becomes, its numbers written in the locale's way.
    static AutoCheckRow fromResult(const clsAutoCheckResult &r, const QLocale &locale = QLocale());
    // Compared, with a share above 0 (NaN and error rows are not).
    bool hasDifferences() const { return !failed && percentTag > 0; }
};

namespace modAutoCheckRows {

// The number a text begins with (blanks skipped) in the locale's decimal mark; 0
// when it begins with none: "12.5 %" gives 12.5, "0" and "" give 0.
double leadingNumber(const QString &text, const QLocale &locale = QLocale());

// The ascending order of two rows by a column (0 page, 1 percentage as shown, 2
// changed pixels): -1 before, 0 equal, 1 after.
int compareRows(const AutoCheckRow &a, const AutoCheckRow &b, int column);
// The same order by what each column sorts by.
struct SortKeys {
    qint64 page = 0;
    double shownPercent = 0;
    qint64 pixelTag = 0;
};
int compareKeys(const SortKeys &a, const SortKeys &b, int column);

// The rows the hotkeys go to from the selected row: one up or down, or the nearest
// up or down with differences; -1 when there is none (no wrapping).
int stepRow(int selected, int count, bool down);
int nearestRowWithDifferences(const std::vector<AutoCheckRow> &rows, int selected, bool down);
int nearestRowWithDifferences(int count, const std::function<bool(int)> &hasDifferences, int selected, bool down);

}  // namespace modAutoCheckRows

class clsAutoCheckListModel : public QAbstractTableModel {
public:
    explicit clsAutoCheckListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void addRow(const AutoCheckRow &row);
    void removeAllRows();
    // Stable, so rows that compare equal keep their order; the selection follows its row.
    void sortByColumn(int column, Qt::SortOrder order);
    void setHeading(int column, const QString &text);
    QString heading(int column) const { return mHeadings.at(size_t(column)); }

    // The row as it was added (std::out_of_range past the end).
    AutoCheckRow row(int index) const;
    bool rowHasDifferences(int index) const;
    int nearestRowWithDifferences(int selected, bool down) const;
    // Column texts as shown.
    QString cellText(int row, int column) const;
    // The distinct texts the rows name (percentages and reasons): what the rows cost
    // beyond their packed records.
    std::size_t textsKept() const { return mTexts.size() + mFailures.size() - 1; }

private:
    struct Packed {
        quint32 pageLow = 0;  // the page's lower half
        quint32 result = 0;   // into mResults
    };
    struct Result {
        double percentTag = 0;
        qint64 pixelTag = 0;
        quint32 text = 0;      // into mTexts
        quint32 failure = 0;   // into mFailures, with kFailedBit set for a failed row
        quint32 pageHigh = 0;  // the page's upper half
        // The very same values, bit for bit (a share that is not a number, -0).
        bool sameAs(const Result &other) const;
    };
    static constexpr quint32 kFailedBit = 0x80000000u;
    struct Text {
        QString text;
        double shown = 0;
    };
    Packed pack(const AutoCheckRow &row);
    quint32 keepText(const QString &text, double shown);
    quint32 keepFailure(const QString &failure);
    quint32 keepResult(const Result &result);
    const Packed &packed(int index) const { return mRows.at(size_t(index)); }
    const Result &resultOf(const Packed &p) const { return mResults[p.result]; }
    qint64 pageOf(const Packed &p) const
    {
        return qint64((quint64(resultOf(p).pageHigh) << 32) | p.pageLow);
    }

    std::vector<Packed> mRows;
    // Each run of rows that report the same shares one; a row names its place.
    std::vector<Result> mResults;
    // Each text once; a row names its place. The last one kept is tried first: the rows
    // of a check come mostly in runs of the same percentage.
    std::vector<Text> mTexts;
    QHash<QString, std::vector<quint32>> mTextPlaces;
    quint32 mLastText = 0;
    // The reasons of failed rows; place 0 is none.
    std::vector<QString> mFailures{QString()};
    QHash<QString, quint32> mFailurePlaces;
    std::array<QString, 3> mHeadings;
};
