/*
 * Maps the name of an Edit item to an operation and carries it out on the widget that has the
 * focus. A query first finds the editor behind that widget and takes a snapshot of its state,
 * which one table of rules turns into yes or no. Carrying out asks the same query first, so an
 * operation the rules refuse never reaches the editor. No state is kept between calls: an answer
 * holds only for the moment it is given.
 */
#include "app/menus/StandardEditItems.h"
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace modStandardEditItems {

namespace {
enum class Op { Undo, Cut, Copy, Paste, Clear, SelectAll, None };

// Names match without regard to case, so EditCopy and editcopy are the same item; a name outside
// the table gives None, which the callers take as not an Edit item.
Op opOf(const QString &itemName)
{
    const QString name = itemName.toLower();
    if (name == "editundo") return Op::Undo;
    if (name == "editcut") return Op::Cut;
    if (name == "editcopy") return Op::Copy;
    if (name == "editpaste") return Op::Paste;
    if (name == "editclear") return Op::Clear;
    if (name == "editselectall") return Op::SelectAll;
    return Op::None;
}

bool clipboardHasText()
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// A spin box or an editable combo box edits through a line edit of its own.
QLineEdit *lineEditOf(QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return line;
    // A combo box that is not editable has no line edit; the null return leads targetOf to report
    // no target.
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->lineEdit();
    // QAbstractSpinBox keeps its lineEdit() protected, so the editor is looked up among the box's
    // children.
    if (qobject_cast<QAbstractSpinBox *>(focus))
        return focus->findChild<QLineEdit *>();
    return nullptr;
}

// What the line edit and both text panes have in common.
struct TextTarget {
    bool undo, selection, readOnly, empty, canPaste, secret;
};

template <class Edit>
TextTarget textTarget(Edit *edit)
{
    return {edit->document()->isUndoAvailable(), edit->textCursor().hasSelection(), edit->isReadOnly(),
            edit->document()->isEmpty(), edit->canPaste(), false};
}

std::optional<TextTarget> targetOf(QWidget *focus)
{
    // QLineEdit has no public canPaste(), so the answer is put together here. Any echo mode other
    // than Normal counts as secret, which bars Cut and Copy but not Clear.
    if (QLineEdit *line = lineEditOf(focus))
        return TextTarget{line->isUndoAvailable(), line->hasSelectedText(), line->isReadOnly(), line->text().isEmpty(),
                          !line->isReadOnly() && clipboardHasText(), line->echoMode() != QLineEdit::Normal};
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return textTarget(plain);
    if (auto *rich = qobject_cast<QTextEdit *>(focus))
        return textTarget(rich);
    return std::nullopt;
}

bool allowed(Op op, const TextTarget &t)
{
    switch (op) {
    case Op::Undo: return t.undo && !t.readOnly;
    case Op::Cut: return t.selection && !t.readOnly && !t.secret;
    case Op::Copy: return t.selection && !t.secret;
    case Op::Paste: return t.canPaste && !t.readOnly;
    case Op::Clear: return t.selection && !t.readOnly;
    case Op::SelectAll: return !t.empty;
    case Op::None: break;
    }
    return false;
}

template <class Edit>
void run(Op op, Edit *edit)
{
    switch (op) {
    case Op::Undo: edit->undo(); break;
    case Op::Cut: edit->cut(); break;
    case Op::Copy: edit->copy(); break;
    case Op::Paste: edit->paste(); break;
    case Op::Clear: {
        QTextCursor cursor = edit->textCursor();
        // Removal through the cursor leaves the clipboard untouched, unlike cut().
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
        break;
    }
    case Op::SelectAll: edit->selectAll(); break;
    case Op::None: break;
    }
}
}  // namespace

bool isEditItem(const QString &itemName)
{
    return opOf(itemName) != Op::None;
}

std::optional<bool> canDo(const QString &itemName, QWidget *focus)
{
    const Op op = opOf(itemName);
    const std::optional<TextTarget> target = op == Op::None ? std::nullopt : targetOf(focus);
    if (!target)
        return std::nullopt;
    return allowed(op, *target);
}

bool doItem(const QString &itemName, QWidget *focus)
{
    // Both no target and a plain false differ from true, so one test stops either case.
    if (canDo(itemName, focus) != true)
        return false;
    const Op op = opOf(itemName);
    if (QLineEdit *line = lineEditOf(focus)) {
        switch (op) {
        case Op::Undo: line->undo(); break;
        case Op::Cut: line->cut(); break;
        case Op::Copy: line->copy(); break;
        case Op::Paste: line->paste(); break;
        // del() removes the selection; with none it would take the character after the cursor, but
        // the rule for Clear requires a selection.
        case Op::Clear: line->del(); break;
        case Op::SelectAll: line->selectAll(); break;
        case Op::None: break;
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        run(op, plain);
    } else if (auto *rich = qobject_cast<QTextEdit *>(focus)) {
        run(op, rich);
    }
    return true;
}

}  // namespace modStandardEditItems
