#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "core/Result.h"
#include "orders/OperationCatalogue.h"
#include "orders/OrderState.h"
#include "orders/SonyEricssonChoice.h"
#include "orders/WarrantyType.h"
#include "stock/StockLevels.h"
#include "store/Postings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Clock; }
namespace staff { struct Session; }
namespace store {
class Transaction;
class Database;
class SettingsStore;
} // namespace store

namespace orders {

// Who pays for the work of an order. A warranty order with a guarantor's name is the
// guarantor's; one without is the service's own.
enum class Cover { Client, Own, Guarantor };
Cover coverOf(WarrantyType type, const QString &guarantor);

// "Payment workers": how a technician is paid for an order's work lines.
enum class PayMode {
    OperationPrice = 0, // the operation's worker (or warranty) price on each line
    FixedEachLine = 1,  // "SumAllJobs" / "SumWarJobs" on every line
    Percent = 2,        // the technician's percentage of what the line brings in
    FixedOnce = 3,      // "SumAllJobs" / "SumWarJobs" on the first line only
};

struct PaySettings
{
    PayMode mode = PayMode::OperationPrice;
    core::Money sumAllJobs; // fixed pay for an order the client pays
    core::Money sumWarJobs; // fixed pay for a warranty order
};

// What a work line brings in (`Pr1`): the client price, nothing under the service's own
// warranty, the guarantor's price under his.
core::Money lineClientPrice(const OperationFields &operation, Cover cover);
// The technician's pay for a work line (`Pr2`). `operation` is empty when the line's
// operation has left the catalogue; `percent` is the technician's; `firstLine` tells
// whether the line is the order's first (ascending id).
core::Money lineTechnicianPay(const PaySettings &pay, Cover cover, const std::optional<OperationFields> &operation,
                              int percent, bool firstLine);

// The amounts of an order in leva and the rules that tie them together as the user
// types a fee, a discount or a total. The payment closes an order with these figures.
struct OrderFigures
{
    core::Money parts;         // Σ price × pieces of the part lines
    core::Money labour;        // Σ `Pr1`: to the payer
    core::Money technicianPay; // Σ `Pr2`
    core::Money fee;
    core::Money outside;       // outside work that came back repaired
    core::Money discount;
    core::Money total;
    core::Rate partsDiscount;  // the client firm's percentages (0 for anyone else)
    core::Rate labourDiscount;
    bool warranty = false;     // the total of a warranty order is 0

    core::Money gross() const { return parts + labour + fee + outside; }
    // The firm's percentages of parts and labour, rounded once.
    core::Money firmDiscount() const;

    // Fee or outside work changed: the total is worked out again, with the firm's
    // discount where a discount is allowed and the total is above 0.
    void feeChanged(bool discountAllowed);
    // The user typed a discount: the total follows.
    void discountChanged();
    // The user typed a total: the discount follows (0 when the total cannot be typed).
    void totalChanged(bool totalEditable);
};

// What the order screen is opened for.
enum class SheetMode {
    Parts = 0,   // issue spare parts only
    Report = 1,  // work, parts, technician, warranty
    Payment = 2, // fee, total and discount only: nothing is priced again
};

// Who and what an event on the worksheet works with: the screen's mode, the technician
// chosen on it (0: the outside workshop) and the rates of the day (needed only where
// ratesNeeded() says so).
struct SheetContext
{
    qint64 number = 0;
    SheetMode mode = SheetMode::Report;
    qint64 technicianId = 0;
    store::DayRates rates;
};

struct WorkLine
{
    qint64 id = 0;
    qint64 operationId = 0;
    QString text;              // `Trud`
    core::Money clientPrice;   // `Pr1`
    core::Money technicianPay; // `Pr2`
    qint64 partId = 0;         // of a brand operation done with a part
    QString symptomCode, faultCode, code;
};

struct PartLine
{
    qint64 id = 0;
    qint64 partId = 0;
    QString part; // the designation
    QString partNo;
    QString type;
    qint64 pieces = 0;
    core::Money price; // `priceLV`, each
    QStringList serials; // of the pieces that carry one, as issued

    core::Money sum() const { return price * pieces; }
};

// An order with its work and part lines, as the order screen shows it.
struct Worksheet
{
    qint64 number = 0;
    QString client, art, brand, model, serial, newSerial, soldered;
    QString repairCode, warrantyCode; // `codeRep`, `codeWar`
    WarrantyType warranty = WarrantyType::NonWarranty;
    QString guarantor;        // `WarName`
    qint64 technicianId = 0;  // as stored
    std::optional<OrderState> state;
    bool ready = false;
    bool paid = false;
    bool hasOutsideWork = false;
    qint64 firmId = 0; // the client's registered firm; 0 for anyone else
    QList<WorkLine> work;
    QList<PartLine> parts;
    OrderFigures figures;
    // Said once after the event that gave it (work lines removed with their operation).
    std::optional<core::DomainError> notice;

    Cover cover() const { return coverOf(warranty, guarantor); }
};

// What the operations picker hands over for a new work line.
struct WorkPick
{
    qint64 operationId = 0;
    QString symptomCode; // the brand panel's codes
    QString faultCode;
    std::optional<ChosenPart> part; // for the brand's part operations
};

// The work and parts of one repair order. Each change is one transaction that also
// writes the order's sums (`taksa`, `sumParts`, `sumTrud`, `sumAll`), so that the stored
// order always says what its lines say. Stock moves only through stock::StockLevels.
class OrderWorksheet
{
public:
    OrderWorksheet(store::Database &db, const core::Clock &clock, store::SettingsStore &settings,
                   const staff::Session &session);

    // The order as stored; empty when there is no such order. Writes nothing.
    std::optional<Worksheet> load(const SheetContext &context);
    // Opening the screen: for issuing parts and for the report the lines are priced for
    // the order's warranty and the sums written; for payment the order is only read,
    // its discount being what the stored total leaves out.
    core::Result<Worksheet> open(const SheetContext &context);
    // The checks of the commands that open the order screen on an order: it exists; it
    // is not reported yet (issuing parts, reporting); it is not at an outside workshop
    // and the service has technicians (reporting).
    core::Result<void> canOpen(qint64 number, SheetMode mode);
    static core::DomainError noTechnicians();
    // Whether the rates of the day are needed to price the order's lines (and the
    // article `partId` about to be issued): some amount is kept in USD or EUR.
    bool ratesNeeded(qint64 number, qint64 partId = 0);

    core::Result<Worksheet> addWork(const SheetContext &context, const WorkPick &pick);
    // With `withPart` (the brand's work lines carry their part) the line's part line
    // goes back to stock first.
    core::Result<Worksheet> removeWork(const SheetContext &context, qint64 lineId, bool withPart = false);
    // `serial` names the piece of a serialised article (then `pieces` is 1).
    core::Result<Worksheet> issuePart(const SheetContext &context, qint64 partId, qint64 pieces,
                                      const QString &serial = {});
    // The whole line goes back to stock, with every serial it took.
    core::Result<Worksheet> returnPart(const SheetContext &context, qint64 lineId);
    // The warranty list: `warranty` false for a repair the client pays; true for the
    // guarantor's when the order has his name, the service's own otherwise.
    core::Result<Worksheet> changeWarranty(const SheetContext &context, bool warranty, const QString &guarantor);
    // The technician chosen on the screen changed (the context names him): his
    // percentage may price the lines differently. The outside workshop takes no order
    // with work or parts of the service's own.
    core::Result<Worksheet> changeTechnician(const SheetContext &context);
    // The part that was cleaned or re-soldered, by its part number.
    void setSoldered(qint64 number, const QString &partNo);

    // The serial numbers on the shelf of an article, in the order they came.
    QStringList serialsInStock(qint64 partId);
    // The re-check of the parts picker before it hands over its choice.
    core::Result<void> checkInStock(qint64 partId, qint64 pieces, const QString &serial = {});

    PaySettings paySettings() const;
    // The id of a brand of the parts catalogue, for a list kept to that brand: -1 (no
    // article) when the catalogue has no such brand.
    qint64 partBrandId(const QString &brand);

    // The pieces typed in the parts picker, against the stock its list shows. An empty
    // field is refused without a message; 0 is refused so that the field is typed again.
    static core::Result<qint64> typedPieces(const QString &text, qint64 inStock);
    // What the report says when the chosen outcome clashes with the order's lines.
    static std::optional<core::DomainError> outcomeWarning(const Worksheet &sheet, OrderState outcome);

    static core::DomainError noOrder(qint64 number);
    static core::DomainError missingOperations();
    static core::DomainError outsideWithLines();

private:
    struct Article;
    std::optional<Worksheet> header(const SheetContext &context);
    // The order's part lines; only the line `lineId`, or those of the article `partId`,
    // when given.
    QList<PartLine> partLines(qint64 number, qint64 lineId = 0, qint64 partId = 0);
    bool hasLines(qint64 number, bool parts);
    void reprice(const SheetContext &context, Worksheet &sheet);
    void postSums(const SheetContext &context, Worksheet &sheet, bool standardFee);
    void refigure(const SheetContext &context, Worksheet &sheet, bool standardFee);
    core::Result<void> issue(const SheetContext &context, const Worksheet &sheet, qint64 partId, qint64 pieces,
                             const QString &serial);
    core::Result<void> giveBack(const SheetContext &context, const PartLine &line);
    std::optional<Article> article(qint64 partId);
    core::Money articlePrice(const Article &article, Cover cover, const store::DayRates &rates) const;
    int percentOf(qint64 technicianId);
    std::optional<Worksheet> reload(const SheetContext &context, std::optional<core::DomainError> notice = {});
    Worksheet committed(store::Transaction &tx, const SheetContext &context,
                        std::optional<core::DomainError> notice = {});

    store::Database &m_db;
    const core::Clock &m_clock;
    store::SettingsStore &m_settings;
    const staff::Session &m_session;
    stock::StockLevels m_stock;
    OperationCatalogue m_operations;
};

} // namespace orders
