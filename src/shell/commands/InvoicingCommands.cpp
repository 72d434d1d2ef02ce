/*
 * Registers the invoicing commands: issuing an invoice, listing payments without an invoice and
 * the invoice register, each gated by its own right.
 */
#include "invoicing/Services.h"
#include "invoicing/ui/InvoiceFlow.h"
#include "invoicing/ui/uNoFactured.h"
#include "invoicing/ui/uSprFact.h"
#include "shell/CommandMap.h"
#include "shell/commands/Commands.h"
#include "staff/Session.h"

namespace shell {

void addInvoicingCommands(CommandMap &map, ShellContext &c)
{
    map.add({.handler = QStringLiteral("mnFactClick"),
             .caption = QStringLiteral("Издаване на фактура"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::IssueInvoices,
             .open = [&c] {
                 // issueInvoice gets two callbacks: one lets the clerk choose a client firm, and
                 // the other opens the client register positioned at a firm's name, or at an empty
                 // name when that firm cannot be read.
                 invoicing::issueInvoice(
                     c.invoicing, c.kit, [&c] { return chooseClientFirm(c); },
                     [&c](qint64 firm) { openClientRegister(c, firmName(c, firm).value_or(QString())); }, &c.window);
             }});
    map.add({.handler = QStringLiteral("mnNoFactClick"),
             .caption = QStringLiteral("Нефактурирани плащания"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::SalesWithoutInvoice,
             // Not opened while there is no client firm ("Няма въведени клиенти!").
             .checks = [&c] { return c.kit.attempt([&c] { return c.invoicing.payments.firms(); }).has_value(); },
             .open = [&c] { openScreen<invoicing::TfrmNoFactured>(c, c.invoicing, qint64(0)); }});
    map.add({.handler = QStringLiteral("mnSprFactClick"),
             .caption = QStringLiteral("Справка за фактури"),
             .menu = QStringLiteral("mnSpr"),
             .right = staff::Right::InvoiceRegister,
             .open = [&c] { openScreen<invoicing::TfmSprFact>(c, c.invoicing); }});
}

} // namespace shell
