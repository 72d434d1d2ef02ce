/*
 * Builds a dialog that adds one device to a batch inventory rather than storing it as an order.
 * The device fields come from orders::DeviceFields, and the add button passes them with the
 * fields' answers to BatchReception::add. On success the returned device is kept in m_added and
 * the dialog is accepted. The file button fills the fields from an order file read for the same
 * client and inventory, and scanner codes go straight to the device fields.
 */
#include "desk/ui/uAddToMany.h"

#include "common/ui/DialogHost.h"
#include "desk/Services.h"
#include "orders/ui/DeviceFields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace desk {

TsrAddToMany::TsrAddToMany(Services &services, common::ui::ScreenKit &kit, BatchClient client,
                           QList<BatchDevice> inventory, QWidget *parent)
    : Screen(kit, parent)
    , m_batch(services.batch)
    , m_client(std::move(client))
    , m_inventory(std::move(inventory))
    , m_device(new orders::DeviceFields(services.orders, kit))
    , btnRec(common::ui::commandButton("btnRec", QStringLiteral("&Добави в описа (F2)")))
    , btnCancel(common::ui::commandButton("btnCancel", QStringLiteral("&Отказ")))
    , BitBtn2(common::ui::commandButton("BitBtn2", QStringLiteral("Зареди от &файл...")))
{
    setObjectName(QStringLiteral("srAddToMany"));
    setWindowTitle(QStringLiteral("Апарат към описа"));
    setFields(m_device->fields());
    btnRec->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    // F2 and the standard Save keys both click btnRec, so every way of adding runs through
    // btnRecClick.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, btnRec, &QPushButton::click);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addStretch();
    buttons->addWidget(btnRec);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(common::ui::scrolling(m_device));
    layout->addLayout(buttons);
    // The preferred size is the device fields' size plus room for the button row and margins.
    setPreferredSize(m_device->sizeHint() + QSize(40, btnRec->sizeHint().height() + 40));
    setTabOrder(m_device->lastField(), btnRec);
    setTabOrder(btnRec, btnCancel);
    setTabOrder(btnCancel, BitBtn2);

    connect(btnRec, &QPushButton::clicked, this, &TsrAddToMany::btnRecClick);
    connect(btnCancel, &QPushButton::clicked, this, &TsrAddToMany::btnCancelClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TsrAddToMany::BitBtn2Click);
    // Enter in the last field goes to the add button, once the key is done with.
    connect(m_device->defectMoreField(), &QLineEdit::returnPressed, this, [this] {
        // A zero-delay timer moves the focus only after the Return key has been fully handled.
        QTimer::singleShot(0, btnRec, qOverload<>(&QWidget::setFocus));
    });
    // The newly built form counts as the saved state, so an untouched dialog has no unsaved input.
    markInputSaved();
}

void TsrAddToMany::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Typing starts in the brand field each time the dialog is shown.
    m_device->brandField()->setFocus();
}

void TsrAddToMany::btnRecClick()
{
    btnRec->setFocus(); // the leave handlers of the field being left run first
    orders::ReceptionForm form;
    m_device->fill(form);
    // attemptAsking hands the device fields' answers to BatchReception::add; when it returns
    // nothing, the dialog stays open with the input kept.
    const auto added = attemptAsking(m_device->answers(), [&](const core::Answers &answers) {
        return m_batch.add(m_client, form, m_inventory, answers);
    });
    if (!added)
        return;
    m_added = *added;
    // Both buttons are disabled before accept, so the device cannot be added a second time while
    // the dialog closes.
    btnRec->setEnabled(false);
    btnCancel->setEnabled(false);
    markInputSaved();
    accept();
}

void TsrAddToMany::btnCancelClick()
{
    reject();
}

void TsrAddToMany::BitBtn2Click()
{
    const QString path = kit().dialogs.openFileName(this, QStringLiteral("Сервизна поръчка"), QString());
    // An empty path means the file dialog was cancelled.
    if (path.isEmpty())
        return;
    // When reading the file fails, attempt returns nothing and the fields keep their current
    // values.
    if (const auto form = attempt([&] { return m_batch.readOrderFile(m_client, path, m_inventory); }))
        m_device->takeFromFile(*form);
}

void TsrAddToMany::scannerCode(const QString &code)
{
    m_device->scannerCode(code);
}

} // namespace desk
