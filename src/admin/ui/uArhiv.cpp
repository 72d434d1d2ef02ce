/*
 * Shows a thin strip with a label and a progress bar while an archive is written, read or proved.
 * Each of the three operations shows the strip, calls an archive service with a callback that
 * forwards to progress, and hides the strip again whether or not the call succeeded. Events other
 * than user input are processed on every progress step, so the strip repaints while the work runs
 * on the same thread. Saving asks for the target file and briefly shows the result; restoring
 * hands the proven archive back to the caller.
 */
#include "admin/ui/uArhiv.h"

#include "admin/Services.h"
#include "common/ui/DialogHost.h"
#include "common/ui/uMess.h"
#include "core/Clock.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace admin {

namespace {
// How long the success message of a manual archive stays open, in milliseconds.
constexpr int kSuccessShownMs = 3000;
} // namespace

TsrArhiv::TsrArhiv(Services &services, common::ui::ScreenKit &kit, QWidget *parent)
    : Screen(kit, parent)
    , m_services(services)
    , m_label(new QLabel)
    , m_bar(new QProgressBar)
{
    setObjectName(QStringLiteral("srArhiv"));
    setWindowTitle(archiveCaption());
    m_label->setObjectName(QStringLiteral("Label1"));
    m_bar->setObjectName(QStringLiteral("ProgressBar1"));
    m_bar->setRange(0, 100);
    m_bar->hide();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    setMinimumHeight(48);
    setPreferredSize(QSize(420, 56));
}

QString TsrArhiv::archiveCaption() { return QStringLiteral("Архивиране на базите данни"); }
QString TsrArhiv::fileFilter() { return QStringLiteral("Архиви (*.srz);;Всички файлове (*)"); }
QString TsrArhiv::restoreCaption() { return QStringLiteral("Възстановяване на базите данни от архив"); }

void TsrArhiv::progress(const QString &name, int percent)
{
    // A percentage below 100 shows the bar at that value next to the file's name, so 40 gives a
    // bar at 40. At 100 or more the step is finished: the bar is hidden and the label cleared.
    if (percent < 100) {
        m_bar->setValue(percent);
        m_bar->show();
        m_label->setText(name);
    } else {
        m_bar->hide();
        m_label->clear();
    }
    // Repaints and timers are handled, but clicks and keys are not delivered while the archive is
    // being worked on.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool TsrArhiv::btnSaveClick()
{
    Archive &archive = m_services.archive;
    // The proposed file name is derived from today's date; the dialog defaults to the srz
    // extension.
    const auto target =
        kit().dialogs.saveFileName(this, archive.proposedPath(kit().clock.today()), fileFilter(), QStringLiteral("srz"));
    // The user cancelled the dialog, so nothing is written.
    if (!target)
        return false;
    // The floppy notice comes before any writing starts and only informs; the save goes on after
    // it.
    if (Archive::onFloppy(target->path))
        prompt().information(QStringLiteral("Съобщение"), QStringLiteral("Моля сложете празна дискета в устройство А"));
    show();
    const auto written = attempt([&] {
        return archive.write(target->path, [this](const QString &name, int percent) { progress(name, percent); });
    });
    hide();
    if (!written)
        return false;
    // The result stays in sight for a moment, without holding anyone up.
    auto *shown = new common::TfmMess(written->successText(), parentWidget());
    // The message deletes itself when it closes. Because the timer is tied to the message, an
    // earlier close by the user also drops the pending call.
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->show();
    QTimer::singleShot(kSuccessShownMs, shown, &QWidget::close);
    return true;
}

std::shared_ptr<ProvenArchive> TsrArhiv::btnRestoreClick()
{
    // An empty path means the open dialog was cancelled.
    const QString path = kit().dialogs.openFileName(this, restoreCaption(), fileFilter());
    if (path.isEmpty())
        return nullptr;
    show();
    auto proven = attempt([&] {
        return m_services.restore.prove(path, [this](const QString &name, int percent) { progress(name, percent); });
    });
    hide();
    if (!proven)
        return nullptr;
    // The result of prove is moved into the shared pointer handed to the caller.
    return std::shared_ptr<ProvenArchive>(std::move(*proven));
}

bool TsrArhiv::btnAutoArchiveClick()
{
    show();
    const auto written = attempt([&] {
        return m_services.archive.writeAutomatic([this](const QString &name, int percent) { progress(name, percent); });
    });
    hide();
    // True only when writeAutomatic produced a result.
    return written.has_value();
}

} // namespace admin
