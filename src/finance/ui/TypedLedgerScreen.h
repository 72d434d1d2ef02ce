#pragma once

#include "common/ui/Screen.h"
#include "report/ExportName.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace common::ui { class MoneyEdit; }

namespace finance {

class LedgerModel;
class Services;
class TypedLedger;
namespace ui { class PeriodBar; }

// The window of the types of expenses (or incomes): add one, rename one. Closing it
// leaves the type that was current for the caller.
class TypeWindow : public common::ui::Screen
{
    Q_OBJECT

public:
    TypeWindow(TypedLedger &ledger, common::ui::ScreenKit &kit, const QString &title, QWidget *parent = nullptr);

    std::optional<qint64> currentType() const;

protected:
    void showEvent(QShowEvent *event) override;

private Q_SLOTS:
    void bNewTypeClick();
    void bEditTypeClick();
    void bRecTypeClick();
    void bCancelTypeClick();

private:
    void reload(std::optional<qint64> current);
    void setEditing(bool editing);

    TypedLedger &m_ledger;
    QListWidget *m_types;
    QLineEdit *m_name;
    QPushButton *m_new;
    QPushButton *m_edit;
    QPushButton *m_rec;
    QPushButton *m_cancel;
    QPushButton *m_close;
    std::optional<qint64> m_editing; // the type being renamed; empty for a new one
};

// The window of a new expense (or income): its type, amount and ground.
class TypedEntryWindow : public common::ui::Screen
{
    Q_OBJECT

public:
    TypedEntryWindow(TypedLedger &ledger, common::ui::ScreenKit &kit, const QString &title, QWidget *parent = nullptr);

private Q_SLOTS:
    void addTypeClick();
    void btnRecClick();

private:
    void fillTypes(std::optional<qint64> current);

    TypedLedger &m_ledger;
    QString m_title;
    QComboBox *m_type;
    common::ui::MoneyEdit *m_amount;
    QLineEdit *m_ground;
};

// The expenses or the additional incomes of a period, with their types; an entry is
// paid from or into the cash box as it is made.
class TypedLedgerScreen : public common::ui::Screen
{
    Q_OBJECT

public:
    struct Texts
    {
        QString title;
        QString printTitle;
        report::ExportName exportName;
    };

    TypedLedgerScreen(TypedLedger &ledger, common::ui::ScreenKit &kit, const Texts &texts, QWidget *parent);

private Q_SLOTS:
    void Button1Click();
    void btnNewClick();
    void BitBtn4Click();
    void BitBtn1Click();
    void BitBtn2Click();

private:
    TypedLedger &m_ledger;
    Texts m_texts;
    LedgerModel *m_model;
    ui::PeriodBar *m_period;
    QPushButton *m_show;
    QTableView *m_grid;
};

} // namespace finance
