#pragma once

#include "common/ui/Screen.h"
#include "core/Money.h"
#include "core/Result.h"
#include "finance/Balances.h"
#include "finance/Period.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTableView;
class QAbstractItemModel;

namespace common::ui { class MoneyEdit; }

// What the screens of the ledgers share: the period they show, their grid, the balances
// per currency, and the small window of a payment.
namespace finance::ui {

// F2 and Ctrl+S press the button, as the text on it says.
void pressedBySaveKeys(QPushButton *button, QWidget *screen);
QTableView *ledgerGrid(QAbstractItemModel *model, const char *name = "grid");

// The from-date and the to-date of a list, kept in order as they are changed.
class PeriodBar : public QWidget
{
    Q_OBJECT

public:
    PeriodBar(const QDate &today, const Period &period, const char *fromName, const char *toName,
              QWidget *parent = nullptr);

    Period period() const { return m_period; }
    void setPeriod(const Period &period) { show(period); }
    QDateEdit *fromEdit() const { return m_from; }
    // The header line of a printout: "от " + from + " до " + to.
    QString printedLine() const;

Q_SIGNALS:
    void changed();

private:
    void show(const Period &period);

    QDate m_today;
    Period m_period;
    QDateEdit *m_from;
    QDateEdit *m_to;
};

// Three read-only fields of what a ledger holds in leva, dollars and euros.
class BalanceFields : public QWidget
{
    Q_OBJECT

public:
    explicit BalanceFields(QWidget *parent = nullptr);
    void show(const Balances &balances);
    void clear();

private:
    QLineEdit *m_fields[3];
};

// What a payment window reads: its kind, amount, currency and ground.
struct PaymentForm
{
    int kind = 0;
    std::optional<core::Money> amount;
    store::Currency currency = store::Currency::Leva;
    QString ground;
};

// The small window of a payment or a cash movement. Record passes the form to the
// service, asking the service's questions; on success the window closes with OK.
class PaymentWindow : public common::ui::Screen
{
    Q_OBJECT

public:
    using Record = std::function<core::Result<void>(const PaymentForm &form, const core::Answers &answers)>;
    struct Names
    {
        const char *window;
        const char *amount;
        const char *ground;
    };

    PaymentWindow(common::ui::ScreenKit &kit, const QString &title, const QStringList &kinds,
                  const QList<store::Currency> &currencies, const Names &names, Record record,
                  QWidget *parent = nullptr);

    PaymentForm form() const;

private Q_SLOTS:
    void btnRecClick();

private:
    Record m_record;
    QComboBox *m_kind;
    common::ui::MoneyEdit *m_amount;
    QComboBox *m_currency;
    QLineEdit *m_ground;
};

} // namespace finance::ui
