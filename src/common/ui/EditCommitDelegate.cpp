/*
 * Item delegate whose editors report their text instead of writing it to the model. Columns given
 * choices edit through a combo box; the rest use a line edit, with a regular expression validator
 * where one is set. setModelData only appends the index and the text to m_committed, which is
 * mutable because the override is const. takeCommitted hands the entries back oldest first and
 * removes each one as it is taken.
 */
#include "common/ui/EditCommitDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace common::ui {

void EditCommitDelegate::setChoices(int column, const QStringList &choices)
{
    // Setting the same column again replaces its earlier choices.
    m_choices.insert(column, choices);
}

void EditCommitDelegate::setValidator(int column, const QString &pattern)
{
    m_patterns.insert(column, pattern);
}

std::optional<EditCommitDelegate::Committed> EditCommitDelegate::takeCommitted()
{
    if (m_committed.isEmpty())
        return std::nullopt;
    return m_committed.takeFirst();
}

QWidget *EditCommitDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    // Choices take precedence, so a pattern set for the same column is not used.
    if (m_choices.contains(index.column())) {
        auto *pick = new QComboBox(parent);
        pick->addItems(m_choices.value(index.column()));
        return pick;
    }
    auto *edit = new QLineEdit(parent);
    if (m_patterns.contains(index.column()))
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(m_patterns.value(index.column())), edit));
    return edit;
}

void EditCommitDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *pick = qobject_cast<QComboBox *>(editor))
        pick->setCurrentIndex(std::max(0, pick->findText(text)));
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(text);
}

void EditCommitDelegate::setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    if (auto *pick = qobject_cast<QComboBox *>(editor))
        m_committed.append({index, pick->currentText()});
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        m_committed.append({index, edit->text()});
}

} // namespace common::ui
