#pragma once

#include "stock/CounterSale.h"

#include <QObject>
#include <optional>

class QAbstractItemModel;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;
class QWidget;

namespace common::ui {
class MoneyEdit;
class ScreenKit;
} // namespace common::ui

namespace stock {

class PartListModel;
class PartSearch;

// The fields of a sale window, alike at the counter and in a sale to a client: the
// article, pieces, price, currency, serial number and the line's total, laid out on a
// grid whose last row is left to the window's own buttons.
class SaleFields : public QObject
{
    Q_OBJECT

public:
    SaleFields(bool multiCurrency, bool mayChangePrice, QObject *parent);

    // Puts the fields on `grid`; `extra`, when given, stands after the pieces with its label.
    void layOut(QGridLayout *grid, QWidget *extra = nullptr, const QString &extraLabel = {});

    // The window opened on the article: its name and stock, its serial numbers (a
    // serialised article sells one piece, the one picked).
    void open(const SaleStart &start);
    void show(const SaleForm &form);
    SaleForm read() const;
    store::Currency currency() const;
    // The first field that takes input.
    void focusFirst(QWidget *after = nullptr);

    QLabel *lbPart;
    QSpinBox *eAmnt;
    common::ui::MoneyEdit *ePrice;
    QComboBox *eVal;
    QComboBox *listSN;
    QLabel *tmpPrice;

private:
    void updateTotal();

    bool m_serialised = false;
};

// A list's grid: one row at a time, read only, the rows without numbers.
QTableView *readOnlyGrid(const char *name, QAbstractItemModel *model);

// The grid of articles in stock the sale screens pick from: one row at a time, read only,
// the description, order price and costs hidden.
QTableView *stockGrid(PartListModel *model);

// The article in stock that a scanned code names, put on the list when it is not there;
// none, after the refusal, when no article in stock has the code.
std::optional<qint64> scannedInStock(common::ui::ScreenKit &kit, PartSearch &search, PartListModel &model,
                                     const QString &code);

} // namespace stock
