#pragma once

#include "common/ui/Screen.h"
#include "orders/Reception.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orders {

class DeviceFields;
class Services;

// The reception of a device for repair: one new order.
class TsrPor : public common::ui::Screen
{
    Q_OBJECT

public:
    TsrPor(Services &services, common::ui::ScreenKit &kit, QWidget *parent = nullptr);
    ~TsrPor() override;

    // Proposes the number (asking for the first one); false when the screen cannot open.
    bool prepare();

    // The order is made for a planned visit at the client's: it starts with the visit's
    // client, and saving links the visit to it.
    void forVisit(qint64 visitId, const QString &client, const QString &address);

    // The order saved by this screen (0 before).
    qint64 savedNumber() const { return m_saved; }
    ReceptionForm form() const;

    static const QStringList &accessoryItems();

    // Picks a registered firm (the firm chooser, starting at the name typed); its name.
    using PickFirm = std::function<std::optional<QString>(const QString &typed)>;
    // The firm-choice button is shown once there is a chooser.
    void setFirmChooser(PickFirm pick);

public Q_SLOTS:
    void btnRecClick();
    void btnCancelClick();
    void BitBtn2Click();
    void bRecExpClick();
    void bCancelClick();
    void scannerCode(const QString &code);
    void btnFirmsClick();

private:
    void buildForm();
    void clientNameLeft();
    void offerReturningClients();
    void knownClientsFor(const QString &typedPhone);
    void openSendOut();
    void printCard();

    Services &m_services;
    Reception &m_reception;
    DeviceFields *m_device = nullptr;
    qint64 m_saved = 0;
    qint64 m_visit = 0;
    PickFirm m_pickFirm;
    QPushButton *btnFirms = nullptr;
    class QCompleter *m_knownClients = nullptr; // the clients of earlier orders with the typed phone
    class QStandardItemModel *m_knownModel = nullptr;

    QLineEdit *eNomer, *eDate, *eClientName, *eClientAdres, *eClientPhone, *eClientEmail, *eNote, *eServAdres;
    QComboBox *eServName;
    QCheckBox *chkPrn, *chkExt;
    QPushButton *btnRec, *btnCancel, *BitBtn2, *bRecExp, *bCancel;
    QGroupBox *pExport;
};

// The first order number, asked for while there is no order at all (reception and the
// air-conditioner form alike); empty when the user gives none.
std::optional<qint64> askStartNumber(QWidget *parent, common::ui::ScreenKit &kit);

} // namespace orders
