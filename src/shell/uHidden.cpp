/*
 * A maintenance panel that places the settings table, driven by a SettingsModel over the given
 * SettingsStore, beside a read-only view of the store's serialised text and a line of session
 * values. Edits, additions and deletions go through the model, and every model change signal calls
 * refresh, so the text and session line follow the table. The archive restore, the upgrade steps
 * and the ledger check are callbacks given through setters; until a callback is set, its button
 * does nothing. Upgrade and ledger results are written into labels beside their buttons.
 */
#include "shell/uHidden.h"

#include "shell/SettingsModel.h"
#include "staff/Session.h"
#include "store/Adoption.h"
#include "store/SettingsStore.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace shell {

// The model is parented to the panel and edits the same store that refresh serialises. The session
// is held by const reference, so refresh always shows its current values.
MaintenancePanel::MaintenancePanel(store::SettingsStore &settings, const staff::Session &session, QWidget *parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_session(session)
    , m_model(new SettingsModel(settings, this))
    , m_text(new QPlainTextEdit)
    , m_state(new QLabel)
    , m_upgraded(new QLabel)
{
    setObjectName(QStringLiteral("pHidden"));
    auto *grid = new QTableView;
    grid->setObjectName(QStringLiteral("grNastr"));
    grid->setModel(m_model);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    m_text->setObjectName(QStringLiteral("memSpecial"));
    m_text->setReadOnly(true);
    m_state->setObjectName(QStringLiteral("lbState"));

    auto *newKey = new QLineEdit;
    newKey->setObjectName(QStringLiteral("eNewKey"));
    newKey->setPlaceholderText(QStringLiteral("нов ключ"));
    auto *add = new QPushButton(QStringLiteral("Добави"));
    add->setObjectName(QStringLiteral("btAdd"));
    auto *remove = new QPushButton(QStringLiteral("Изтрий"));
    remove->setObjectName(QStringLiteral("btDelete"));
    auto *fill = new QPushButton(QStringLiteral("Първоначални настройки"));
    fill->setObjectName(QStringLiteral("btFill"));
    // The key is passed on as typed, even when it is empty, and the field is cleared afterwards.
    connect(add, &QPushButton::clicked, this, [this, newKey] {
        m_model->appendSetting(newKey->text());
        newKey->clear();
    });
    // With no current cell, the invalid index gives row -1, which is passed on unchanged.
    connect(remove, &QPushButton::clicked, this, [this, grid] { m_model->removeSetting(grid->currentIndex().row()); });
    connect(fill, &QPushButton::clicked, this, [this] {
        // After the store is filled, the model rereads it so the table shows the new rows.
        m_settings.firstFill();
        m_model->reload();
    });
    // These four signals cover in-place edits, added rows, removed rows and full reloads, so the
    // text and state line are redrawn after each kind of change.
    connect(m_model, &QAbstractItemModel::dataChanged, this, &MaintenancePanel::refresh);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, &MaintenancePanel::refresh);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, &MaintenancePanel::refresh);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MaintenancePanel::refresh);

    auto *restoreArchive = new QPushButton(QStringLiteral("Възстановяване от архив"));
    restoreArchive->setObjectName(QStringLiteral("restoreArchive"));
    connect(restoreArchive, &QPushButton::clicked, this, [this] {
        if (m_restore)
            m_restore();
    });

    // The upgrade of the older releases, part by part: on a whole database they add nothing.
    auto *upgrades = new QHBoxLayout;
    // Builds one upgrade button wired to the given member slot and adds it to the upgrades row.
    // The lambda captures by reference, which holds because it is only called within this
    // constructor.
    const auto upgradeButton = [&](const char *name, const QString &text, void (MaintenancePanel::*click)()) {
        auto *button = new QPushButton(text);
        button->setObjectName(QString::fromLatin1(name));
        connect(button, &QPushButton::clicked, this, click);
        upgrades->addWidget(button);
    };
    upgradeButton("createOtchetWar", QStringLiteral("Таблици"), &MaintenancePanel::createOtchetWarClick);
    upgradeButton("CreateFields", QStringLiteral("Полета"), &MaintenancePanel::CreateFieldsClick);
    upgradeButton("createPartMarka", QStringLiteral("Марки части"), &MaintenancePanel::createPartMarkaClick);
    m_upgraded->setObjectName(QStringLiteral("lbUpgraded"));
    m_upgraded->setWordWrap(true);
    // Stretch 1 gives the result label the width left over after the three buttons.
    upgrades->addWidget(m_upgraded, 1);

    auto *ledger = new QHBoxLayout;
    auto *verify = new QPushButton(QStringLiteral("Проверка на касата"));
    verify->setObjectName(QStringLiteral("verifyLedger"));
    connect(verify, &QPushButton::clicked, this, &MaintenancePanel::verifyLedgerClick);
    m_ledger = new QLabel;
    m_ledger->setObjectName(QStringLiteral("lbLedger"));
    m_ledger->setWordWrap(true);
    ledger->addWidget(verify);
    ledger->addWidget(m_ledger, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(newKey);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(fill);
    buttons->addWidget(restoreArchive);
    auto *left = new QVBoxLayout;
    left->addWidget(grid);
    left->addLayout(buttons);
    left->addLayout(upgrades);
    left->addLayout(ledger);
    auto *right = new QVBoxLayout;
    right->addWidget(m_text);
    right->addWidget(m_state);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 3);
    layout->addLayout(right, 2);
    // Fills the text and state line once, because no model signal fires before the first change.
    refresh();
}

// With no callback set, the label is left as it was. A failed check clears it; otherwise the
// report replaces it.
void MaintenancePanel::verifyLedgerClick()
{
    if (!m_verify)
        return;
    const std::optional<QString> report = m_verify();
    m_ledger->setText(report.value_or(QString()));
}

void MaintenancePanel::createOtchetWarClick() { runUpgrade(store::UpgradeStep::Tables); }
void MaintenancePanel::CreateFieldsClick() { runUpgrade(store::UpgradeStep::Columns); }
void MaintenancePanel::createPartMarkaClick() { runUpgrade(store::UpgradeStep::BrandTable); }

// There are three outcomes: no value clears the label, an empty list says nothing was missing, and
// a non-empty list is joined, so {"A", "B"} shows "Добавени: A, B". With no callback set, the
// label keeps its last text.
void MaintenancePanel::runUpgrade(store::UpgradeStep step)
{
    if (!m_upgrade)
        return;
    const std::optional<QStringList> added = m_upgrade(step);
    if (!added)
        m_upgraded->clear();
    else if (added->isEmpty())
        m_upgraded->setText(QStringLiteral("Нищо не липсва."));
    else
        m_upgraded->setText(QStringLiteral("Добавени: ") + added->join(QStringLiteral(", ")));
}

void MaintenancePanel::refresh()
{
    m_text->setPlainText(m_settings.serialised());
    // The placeholders %1 to %5 are filled in order from the session, and the bool is written as 1
    // or 0.
    m_state->setText(QStringLiteral("eUserID: %1   ePrefs: %2   spMonth: %3   spYear: %4   chkZorvina: %5")
                         .arg(m_session.clerkId)
                         .arg(m_session.rights)
                         .arg(m_session.firstUseMonth)
                         .arg(m_session.firstUseYear)
                         .arg(m_session.zorvina ? 1 : 0));
}

} // namespace shell
