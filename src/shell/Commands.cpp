/*
 * Fills the command map from a ShellContext. Each open function builds the stores and a modal
 * screen on the stack, runs it with exec, and drops them all when it closes. Every lambda captures
 * the context by reference, so the context must outlive the map. Reception is the largest case:
 * its screen receives hooks for questions, pickers, printing and the barcode scanner. These hooks
 * close over locals of openReception and are valid only while its exec runs. The footer of printed
 * pages comes from the company data and the clock on each call.
 */
#include "shell/Commands.h"

#include "common/ui/uHelp.h"
#include "company/CompanyInfo.h"
#include "company/ui/uMyInfo.h"
#include "core/Clock.h"
#include "core/DateText.h"
#include "core/Prompt.h"
#include "finance/ExchangeRates.h"
#include "finance/ui/uCourse.h"
#include "orders/BarcodeScanner.h"
#include "orders/CardValues.h"
#include "orders/DefectCodes.h"
#include "orders/DeviceCatalogue.h"
#include "orders/OperationCatalogue.h"
#include "orders/Reception.h"
#include "orders/ui/uFaults.h"
#include "orders/ui/uLoadRTF.h"
#include "orders/ui/uOperations.h"
#include "orders/ui/uPor.h"
#include "orders/ui/uPrevious.h"
#include "orders/ui/uSymp.h"
#include "report/ui/WidgetDialogHost.h"
#include "shell/CommandMap.h"
#include "shell/uAbout.h"
#include "shell/uMain.h"
#include "staff/Session.h"
#include "store/SettingsStore.h"
#include "store/WorkstationSettings.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QUrl>

namespace shell {

namespace {

// The presentation of the program, when it was installed beside it.
QString presentationPath()
{
    // Resolved beside the executable on every call, so the Help row's visibility test and its open
    // function always look at the same file.
    return QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("presentation.doc"));
}

// The symptom and the fault codes are kept by twin screens.
template<typename Screen>
void openDefectCodes(ShellContext &c, orders::DefectCodes::Kind kind)
{
    // Screen must accept the same constructor arguments as TfrmSymp, including TfrmSymp's
    // Catalogue mode; TfrmFaults is opened this way too.
    orders::DefectCodes codes(c.db, kind);
    orders::DeviceCatalogue devices(c.db);
    report::ui::WidgetDialogHost dialogs;
    Screen screen(codes, devices, c.prompt, dialogs, c.printFooter(), orders::TfrmSymp::Mode::Catalogue, &c.window);
    screen.exec();
}

// A new repair order, with what reception needs from the rest of the program.
void openReception(ShellContext &c)
{
    // The hooks below capture these locals and the scanner by reference; that is sound only
    // because the screen's exec returns before this function does.
    orders::Reception reception(c.db, c.clock);
    orders::DeviceCatalogue catalogue(c.db);
    orders::BarcodeScanner scanner;
    orders::TsrPor::Hooks hooks;
    hooks.askStartNumber = [&c]() -> std::optional<QString> {
        bool ok = false;
        const QString text = QInputDialog::getText(&c.window, QStringLiteral("Първа поръчка"),
                                                   QStringLiteral("Въведете стартов номер на поръчка"),
                                                   QLineEdit::Normal, QString(), &ok);
        // Cancel gives nothing, while OK on an empty field gives an empty string, so the screen
        // can tell the two apart.
        return ok ? std::optional<QString>(text) : std::nullopt;
    };
    hooks.pickSymptom = [&c, &catalogue]() -> std::optional<orders::DefectCode> {
        // A new symptom store and picker are built on every call to the hook, with the picker in
        // Picker mode rather than Catalogue mode.
        orders::DefectCodes symptoms(c.db, orders::DefectCodes::Kind::Symptom);
        report::ui::WidgetDialogHost dialogs;
        orders::TfrmSymp picker(symptoms, catalogue, c.prompt, dialogs, c.printFooter(),
                                orders::TfrmSymp::Mode::Picker, &c.window);
        // Only an accepted picker yields its choice; closing it any other way yields nothing.
        return picker.exec() == QDialog::Accepted ? picker.chosen() : std::nullopt;
    };
    hooks.showPreviousRepairs = [&c](const QString &text) {
        orders::TfrmPrevious viewer(text, c.printFooter(), &c.window);
        viewer.exec();
    };
    hooks.pickOrderFile = [&c] {
        return QFileDialog::getOpenFileName(&c.window, QStringLiteral("Сервизна поръчка"));
    };
    hooks.printCard = [&c](const orders::ReceptionForm &form, qint64 number) {
        report::ui::WidgetDialogHost dialogs;
        orders::CardPrinting how;
        how.templatesFolder = c.templatesFolder;
        // The workstation's own setting chooses between the matrix printer and an ordinary system
        // printer for the service card.
        how.printer = c.workstation.printsOnMatrix() ? printing::PrinterKind::Matrix
                                                      : printing::PrinterKind::Windows;
        const QString matrix = c.workstation.matrixPrinter();
        // A name starting with a slash is taken as a device path, any other as a print queue; e.g.
        // "/dev/lp0" gives Device, "front-desk" gives Queue.
        how.matrix = {matrix.startsWith(u'/') ? printing::RawPrinter::Kind::Device
                                              : printing::RawPrinter::Kind::Queue,
                      matrix};
        how.footer = c.printFooter();
        how.dialogs = &dialogs;
        // When no company data is stored, an empty CompanyData is used so the card still prints.
        orders::printServiceCard(
            &c.window, c.prompt, how,
            orders::cardValuesOfReception(form, number, c.clock.today(),
                                          c.company.load().value_or(company::CompanyData{}),
                                          c.session.clerkName));
    };
    // Only the integer 1 turns the IMEI check on; any other value leaves it off.
    hooks.checkImei = c.settings.integer(QStringLiteral("Check IMEI")) == 1;
    hooks.lookUpByImei = c.workstation.checkGsmByImei();
    hooks.rememberLookUpByImei = [&c](bool on) { c.workstation.setCheckGsmByImei(on); };
    // The scanner hook is set only when the workstation uses a scanner and it opened with the
    // workstation's raw settings; otherwise reception runs without one.
    if (c.workstation.useBarcodeScanner() && scanner.open(c.workstation.raw()))
        hooks.scanner = &scanner;
    orders::TsrPor screen(reception, catalogue, c.prompt, c.clock, c.session, hooks, &c.window);
    // When prepare returns false, the screen is never shown.
    if (screen.prepare())
        screen.exec();
}

} // namespace

// E.g. a service named "Repair Co" gives "Repair Co" followed by three spaces and today's date
// text; without company data only the date text remains.
QString ShellContext::printFooter() const
{
    const auto firm = company.load();
    return (firm ? firm->serviceName + QStringLiteral("   ") : QString()) + core::dateText(clock.today());
}

void addCommands(CommandMap &map, ShellContext &c)
{
    using staff::Right;

    // Rows fill Command's fields in declaration order: handler, caption, menu, right, checks,
    // open, and then visibility.
    map.add({QStringLiteral("mnMyInfoClick"), QStringLiteral("Информация за фирмата"), QStringLiteral("mnSys"),
             Right::CompanyInformation, {}, [&c] {
                 company::TfrmMyInfo dialog(c.company, c.prompt, company::TfrmMyInfo::Mode::Edit, &c.window);
                 dialog.exec();
             }});
    // With no right, any session may close the window.
    map.add({QStringLiteral("mnExitClick"), QStringLiteral("Изход"), QStringLiteral("mnSys"), std::nullopt, {},
             [&c] { c.window.close(); }});

    map.add({QStringLiteral("btPorClick"), QStringLiteral("Нова поръчка"), QStringLiteral("mnPor"), Right::NewOrders, {},
             [&c] { openReception(c); }});

    // The lambda after open is the visibility test: the command is shown only while the Currency
    // setting equals 1.
    map.add({QStringLiteral("mnValClick"), QStringLiteral("Валутни курсове"), QStringLiteral("mnNom"), std::nullopt, {},
             [&c] {
                 finance::ExchangeRates rates(c.db);
                 finance::TsrCourse history(rates, &c.window);
                 history.exec();
             },
             [&c] { return c.settings.integer(QStringLiteral("Currency")) == 1; }});

    // The work-operations screen gets all four stores it needs, each built fresh for this opening.
    map.add({QStringLiteral("TBItem11Click"), QStringLiteral("Работни операции"), QStringLiteral("mnNom"), std::nullopt,
             {}, [&c] {
                 orders::OperationCatalogue catalogue(c.db);
                 orders::DeviceCatalogue devices(c.db);
                 orders::DefectCodes symptoms(c.db, orders::DefectCodes::Kind::Symptom);
                 orders::DefectCodes faults(c.db, orders::DefectCodes::Kind::Fault);
                 report::ui::WidgetDialogHost dialogs;
                 orders::TfrmWorkOp screen({catalogue, devices, symptoms, faults}, c.prompt, c.session, dialogs,
                                           c.printFooter(), orders::TfrmWorkOp::Mode::Catalogue, &c.window);
                 screen.exec();
             }});
    map.add({QStringLiteral("TBItem14Click"), QStringLiteral("Кодове на симптоми"), QStringLiteral("mnNom"),
             std::nullopt, {}, [&c] { openDefectCodes<orders::TfrmSymp>(c, orders::DefectCodes::Kind::Symptom); }});
    map.add({QStringLiteral("TBItem25Click"), QStringLiteral("Кодове на повреди"), QStringLiteral("mnNom"),
             std::nullopt, {}, [&c] { openDefectCodes<orders::TfrmFaults>(c, orders::DefectCodes::Kind::Fault); }});

    map.add({QStringLiteral("N11Click"), QStringLiteral("Помощ"), QStringLiteral("mnHelp"), std::nullopt, {},
             [&c] { common::openHelp(QStringLiteral("Предназначение_и_функции_на_програмата"), &c.window); },
             {}, QKeySequence(Qt::Key_F1)});
    // Shown only while the presentation file exists; the desktop opens it with whatever program
    // handles that file.
    map.add({QStringLiteral("TBItem4Click"), QStringLiteral("Представяне на програмата"), QStringLiteral("mnHelp"),
             std::nullopt, {}, [] { QDesktopServices::openUrl(QUrl::fromLocalFile(presentationPath())); },
             [] { return QFileInfo::exists(presentationPath()); }});
    map.add({QStringLiteral("N13Click"), QStringLiteral("За програмата"), QStringLiteral("mnHelp"), std::nullopt, {},
             [&c] {
                 TsrAbout about(&c.window);
                 about.exec();
             }});

    // An empty menu string keeps this command out of every menu. The workstation's access code is
    // read when the command runs, not when the row is added.
    map.add({QStringLiteral("Action1Execute"), QStringLiteral("Поддръжка"), QString(), std::nullopt, {},
             [&c] { c.window.Action1Execute(c.workstation.accessCode()); }, {},
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_F12)});
}

} // namespace shell
