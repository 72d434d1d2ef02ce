#pragma once

#include "common/ui/Screen.h"
#include "stock/Clients.h"

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;

namespace stock {

class FirmListModel;
class Services;

// Picks a client firm: the firms in the order they were entered, found by the first
// letters of their name; the new-client button opens the client register and picks the
// firm current there when it closes. Enter or "Избор" chooses.
class TfrmIzbFirm : public common::ui::Screen
{
    Q_OBJECT

public:
    // Opens the client register; the firm current when it closed, if any.
    using OpenRegister = std::function<std::optional<qint64>()>;

    // `startAt`: the name the list starts at (the reception's client), else the first firm.
    TfrmIzbFirm(Services &services, common::ui::ScreenKit &kit, OpenRegister openRegister, const QString &startAt = {},
                QWidget *parent = nullptr);

    std::optional<Firm> chosen() const;

public Q_SLOTS:
    void btnOkClick();
    void btnNewClick();

private:
    void find();

    Services &m_services;
    OpenRegister m_openRegister;
    FirmListModel *m_model;
    QLineEdit *eFind;
    QTableView *listFirms;
    QPushButton *btnNew;
    QPushButton *btnOk;
    QPushButton *btnCancel;
};

} // namespace stock
