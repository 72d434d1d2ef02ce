#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QList>
#include <QStringList>
#include <QStyledItemDelegate>
#include <optional>

namespace common::ui {

// An editor whose text goes to the screen instead of into the model: the screen stores
// it through its service, shows a refusal, and refreshes the model itself. The screen
// takes the text when the view has closed the editor (connect to closeEditor after the
// delegate is set on the view), so that it may reload the model safely.
//
// Every way of leaving a cell commits what was typed: Enter, Tab and Shift+Tab (whose
// next editor opens before the screen has taken the text), a click elsewhere, and the
// screen being closed. Only Esc drops it.
class EditCommitDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    struct Committed
    {
        QPersistentModelIndex index;
        QString text;
    };

    using QStyledItemDelegate::QStyledItemDelegate;

    // The column is edited by picking one of these (a pick list), not by typing.
    void setChoices(int column, const QStringList &choices);
    // What the editor of the column accepts as typed.
    void setValidator(int column, const QString &pattern);

    // The texts committed and not yet taken, oldest first, each once; empty when the
    // editor was closed without a commit.
    std::optional<Committed> takeCommitted();

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QHash<int, QStringList> m_choices;
    QHash<int, QString> m_patterns;
    mutable QList<Committed> m_committed;
};

} // namespace common::ui
