/*
 * Shows the mail server and status page settings above a grid of outgoing client messages, with
 * the selected message's full state below them. Stored settings come from ClientNotices once, at
 * construction. The grid is then filled by showMessages, which also refills it on Retry and
 * Refresh. m_messages holds one entry per grid row, in the same order, so showDetail and
 * btnRetryClick find a message by its row and check the row against the list first. Saving stores
 * the form and then asks for an immediate send.
 */
#include "admin/ui/uOutbox.h"

#include "admin/Services.h"
#include "common/ui/ScreenKit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace admin {

using common::ui::named;

namespace {

// kColumns is the column count, five. It sizes the table and the cells array in showMessages, so
// the header labels and cells must follow this order.
enum Column { colCreated, colOrder, colAddress, colSubject, colState, kColumns };

} // namespace

TfrmOutbox::TfrmOutbox(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_notices(services.notices)
    , m_host(named(new QLineEdit, "eHost"))
    , m_port(named(new QLineEdit, "ePort"))
    , m_startTls(named(new QCheckBox(QStringLiteral("S&TARTTLS")), "chkStartTls"))
    , m_user(named(new QLineEdit, "eUser"))
    , m_from(named(new QLineEdit, "eFrom"))
    , m_passwordFile(named(new QLineEdit, "ePasswordFile"))
    , m_statusAddress(named(new QLineEdit, "eStatusAddress"))
    , m_save(common::ui::commandButton("btnSave", QStringLiteral("&Запис (F2)")))
    , m_grid(named(new QTableWidget(0, kColumns), "grid"))
    , m_retry(common::ui::commandButton("btnRetry", QStringLiteral("&Нов опит")))
    , m_refresh(common::ui::commandButton("btnRefresh", QStringLiteral("&Обнови")))
    , m_exit(common::ui::commandButton("btnExit", QStringLiteral("Из&ход")))
    , m_detail(named(new QLabel, "lbDetail"))
{
    setObjectName(QStringLiteral("frmOutbox"));
    setWindowTitle(QStringLiteral("Съобщения до клиенти"));
    setPreferredSize({900, 560});
    setFields({{QStringLiteral("host"), m_host},
               {QStringLiteral("port"), m_port},
               {QStringLiteral("user"), m_user},
               {QStringLiteral("from"), m_from},
               {QStringLiteral("passwordFile"), m_passwordFile},
               {QStringLiteral("statusAddress"), m_statusAddress}});
    m_port->setMaximumWidth(80);
    m_passwordFile->setPlaceholderText(QStringLiteral("файл само за собственика (chmod 600)"));
    m_statusAddress->setPlaceholderText(QStringLiteral("https://…/status/ (празно: без адрес и QR код)"));
    for (QPushButton *b : {m_save})
        b->setToolTip(QStringLiteral("F2 или Ctrl+S"));
    // Both shortcuts click the save button, so F2 and the platform's Save keys run exactly what a
    // mouse click on it runs.
    for (const QKeySequence &keys : {QKeySequence(Qt::Key_F2), QKeySequence(QKeySequence::Save)})
        connect(new QShortcut(keys, this), &QShortcut::activated, m_save, &QPushButton::click);

    m_grid->setHorizontalHeaderLabels({QStringLiteral("Създадено"), QStringLiteral("Поръчка"), QStringLiteral("Адрес"),
                                       QStringLiteral("Относно"), QStringLiteral("Състояние")});
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The state column takes whatever width is left; every other column is sized to its contents.
    m_grid->horizontalHeader()->setSectionResizeMode(colState, QHeaderView::Stretch);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);
    // The whole state of the current message, the server's answer included.
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *server = new QGroupBox(QStringLiteral("Пощенски сървър и страници за състоянието"));
    auto *grid = new QGridLayout(server);
    // Each label is made the buddy of its field, so the "&" mnemonic in its text moves focus to
    // that field.
    const auto label = [](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text);
        l->setBuddy(buddy);
        return l;
    };
    grid->addWidget(label(QStringLiteral("&Сървър:"), m_host), 0, 0);
    grid->addWidget(m_host, 0, 1);
    grid->addWidget(label(QStringLiteral("По&рт:"), m_port), 0, 2);
    grid->addWidget(m_port, 0, 3, Qt::AlignLeft);
    grid->addWidget(m_startTls, 0, 4);
    grid->addWidget(label(QStringLiteral("&Потребител:"), m_user), 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(label(QStringLiteral("Подате&л:"), m_from), 1, 2);
    grid->addWidget(m_from, 1, 3, 1, 2);
    grid->addWidget(label(QStringLiteral("&Файл с паролата:"), m_passwordFile), 2, 0);
    grid->addWidget(m_passwordFile, 2, 1, 1, 4);
    grid->addWidget(label(QStringLiteral("&Адрес на страниците:"), m_statusAddress), 3, 0);
    // The address spans only three columns, leaving column 4 of that row for the save button.
    grid->addWidget(m_statusAddress, 3, 1, 1, 3);
    grid->addWidget(m_save, 3, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_retry);
    buttons->addWidget(m_refresh);
    buttons->addStretch();
    buttons->addWidget(m_exit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(server);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_detail);
    layout->addLayout(buttons);
    const QList<QWidget *> tabOrder{m_host, m_port, m_startTls, m_user, m_from, m_passwordFile, m_statusAddress,
                                    m_save, m_grid, m_retry, m_refresh, m_exit};
    // Chains the tab order pairwise, each widget to the next, starting at index 1 so that i - 1 is
    // always valid.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // The fields are filled only when reading the stored settings yields a value; otherwise they
    // stay empty.
    if (const auto stored = attempt([this] { return m_notices.settings(); })) {
        m_host->setText(stored->host);
        m_port->setText(stored->port);
        m_startTls->setChecked(stored->startTls);
        m_user->setText(stored->user);
        m_from->setText(stored->from);
        m_passwordFile->setText(stored->passwordFile);
        m_statusAddress->setText(stored->statusAddress);
    }
    showMessages();
    // Runs after the stored values are in place, so the loaded text counts as the saved input
    // rather than as an edit.
    markInputSaved();

    connect(m_save, &QPushButton::clicked, this, &TfrmOutbox::btnSaveClick);
    connect(m_retry, &QPushButton::clicked, this, &TfrmOutbox::btnRetryClick);
    connect(m_refresh, &QPushButton::clicked, this, &TfrmOutbox::btnRefreshClick);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    // currentCellChanged passes the new row first, and only that argument is used; it is -1 when
    // no cell is current, which showDetail shows as empty text.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row) { showDetail(row); });
}

void TfrmOutbox::showDetail(int row)
{
    // The bounds check turns -1 and any row beyond the list into an empty detail.
    m_detail->setText(row >= 0 && row < m_messages.size()
                          ? m_messages.at(row).address + QStringLiteral(": ") + ClientNotices::stateText(m_messages.at(row))
                          : QString());
}

void TfrmOutbox::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Focus starts on the message list, not on the first settings field, even though the tab order
    // begins at the host field.
    m_grid->setFocus();
}

NoticeSettings TfrmOutbox::form() const
{
    return {.host = m_host->text(),
            .port = m_port->text(),
            .startTls = m_startTls->isChecked(),
            .user = m_user->text(),
            .from = m_from->text(),
            .passwordFile = m_passwordFile->text(),
            .statusAddress = m_statusAddress->text()};
}

void TfrmOutbox::btnSaveClick()
{
    // The immediate send is asked for only once the settings have been stored. The input is marked
    // saved before that, so a failed send leaves the form counted as saved.
    if (attempt([this] { return m_notices.save(form()); })) {
        markInputSaved();
        attempt([this] { m_notices.sendNow(); });
    }
}

void TfrmOutbox::btnRetryClick()
{
    const int row = m_grid->currentRow();
    if (row < 0 || row >= m_messages.size())
        return;
    // The message is retried by its id, not its row; the grid is reloaded only on success so the
    // new state shows.
    if (attempt([&] { return m_notices.retry(m_messages.at(row).id); }))
        showMessages();
}

void TfrmOutbox::btnRefreshClick()
{
    showMessages();
}

void TfrmOutbox::showMessages()
{
    const auto found = attempt([this] { return m_notices.messages(); });
    // When reading the messages fails, the grid, the list and the detail keep what they showed
    // before.
    if (!found)
        return;
    m_messages = *found;
    m_detail->clear();
    m_grid->setRowCount(int(m_messages.size()));
    for (int row = 0; row < m_messages.size(); ++row) {
        const orders::OutboxMessage &m = m_messages.at(row);
        // Creation times are shown in local time as day.month.year hours:minutes.
        const QString cells[kColumns] = {m.created.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                         QString::number(m.order), m.address, m.subject, ClientNotices::stateText(m)};
        for (int column = 0; column < kColumns; ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // The state text can be long and is not wrapped, so the full text is also given as a
            // tooltip.
            if (column == colState)
                item->setToolTip(cells[column]);
            m_grid->setItem(row, column, item);
        }
    }
    if (!m_messages.isEmpty())
        m_grid->setCurrentCell(0, 0);
    // Needed even after setCurrentCell: when the current cell was already row 0, column 0, no
    // change signal fires. With no messages the current row is -1 and the detail stays empty.
    showDetail(m_grid->currentRow());
}

} // namespace admin
