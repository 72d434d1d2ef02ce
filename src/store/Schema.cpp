#include "store/Schema.h"

#include "core/PhoneNumber.h"
#include "store/Database.h"
#include "store/LedgerChain.h"
#include "store/Query.h"
#include "store/StatusToken.h"

#include <QRegularExpression>

// The schema of the service centre's database, one numbered step at a time. A step is
// never changed once released: later needs get a new step.
//
// Conventions of the tables:
// - amounts are {money} (ten-thousandths), rates, percentages and fractional
//   quantities {rate} (millionths); the number columns of the core tables default to 0,
//   so a new row reads 0 in every sum it has not been given;
// - Yes/No columns are never null and default to false;
// - days are {date}, times of day {time}, kept apart as the users know them;
// - names the users must not repeat are unique without regard to case ({fold}), in
//   every script;
// - table names the business left open: `valuta` (the currency list), `myInfo` (the
//   company's own data), `payDog` (contract instalments), `opisFact` (invoice lines),
//   `banks` (the company's bank accounts).
namespace store {

namespace {

QString repeated(QChar c, int n) { return QString(n, c); }

// Row 1 holds the whole settings table as text (SettingsStore).
QStringList settingsTableStatements()
{
    return {QStringLiteral("create table connect (id {int} primary key, Special {text})")};
}

QStringList orderTableStatements()
{
    return {
        QStringLiteral("create table porychka ("
                       "idPor {int} primary key, PorDate {date}, Art {text}, Marka {text}, Model {text}, "
                       "Serial {text}, Aks {text}, Defect {text}, Trud {text}, "
                       "ready {bool} not null default false, payed {bool} not null default false, "
                       "idClerk {int} default 0, por_note {text}, "
                       "taksa {money} default 0, sumTrud {money} default 0, sumParts {money} default 0, "
                       "sumAll {money} default 0, readyDate {date}, payDate {date}, "
                       "clientNames {text}, clientAdres {text}, clientPhones {text}, Fiscal {text}, "
                       "TypeWarr {int} default 0, EndDate {date}, WarName {text}, YearMade {text}, SaveCode {text}, "
                       "HardwareID {text}, SoftVersion {text}, HardVersion {text}, Priority {int} default 0, "
                       "Pech {money} default 0, Delivery {text}, codeGet {text}, codeRep {text}, codeWar {text}, "
                       "porState {int}, idPriel {int}, newSN {text}, soldered {text}, idIzdal {int}, NoProt {int})"),
        QStringLiteral("create index porychka_serial on porychka (lower(Serial))"),
        QStringLiteral("create index porychka_device on porychka (lower(Art), lower(Marka), lower(Model), lower(Serial))"),
        QStringLiteral("create index porychka_fiscal on porychka (lower(Fiscal))"),
        QStringLiteral("create index porychka_client on porychka (lower(clientNames))"),
        QStringLiteral("create index porychka_state on porychka (porState)"),
        QStringLiteral("create index porychka_pordate on porychka (PorDate)"),
        QStringLiteral("create index porychka_readydate on porychka (readyDate)"),
        QStringLiteral("create index porychka_paydate on porychka (payDate)"),
        QStringLiteral("create index porychka_clerk on porychka (idClerk)"),

        QStringLiteral("create table Jobs_In_Por (id {id}, idPor {int}, idOp {int}, Trud {text}, "
                       "Pr1 {money} default 0, Pr2 {money} default 0, idPart {int}, SCode {text}, FCode {text}, "
                       "ACode {text})"),
        QStringLiteral("create index jobs_in_por_order on Jobs_In_Por (idPor)"),
        // One line per order and article: issuing more pieces adds to the line.
        QStringLiteral("create table PartsInPor (id {id}, idPor {int}, idPart {int}, amnt {int} default 0, "
                       "priceLV {money} default 0, closed {bool} not null default false)"),
        QStringLiteral("create unique index partsinpor_order_part on PartsInPor (idPor, idPart)"),
        QStringLiteral("create index partsinpor_part on PartsInPor (idPart)"),
        QStringLiteral("create table replaceSN (id {id}, idPor {int}, oldSN {text}, newSN {text}, part {text})"),
        QStringLiteral("create index replacesn_order on replaceSN (idPor)"),

        QStringLiteral("create table art (idArt {id}, Art {text})"),
        QStringLiteral("create table marka (idMarka {id}, Marka {text})"),
        QStringLiteral("create table models (id {id}, idMarka {int}, Model {text})"),
        QStringLiteral("create index models_marka on models (idMarka)"),
        QStringLiteral("create table Models_by_Imei (id {id}, Imei {text} not null, Marka {text}, Model {text})"),
        QStringLiteral("create unique index models_by_imei_imei on Models_by_Imei (Imei)"),

        QStringLiteral("create table opTree (id {id}, Parent {int} default -1, Classification {text} not null)"),
        QStringLiteral("create unique index optree_name on opTree (lower(Classification))"),
        QStringLiteral("create index optree_parent on opTree (Parent)"),
        QStringLiteral("create table Operations (id {id}, Classification {text}, Code {text}, Operation {text} not null, "
                       "clientPrice {money} default 0, warrantyPrice {money} default 0, workerPrice {money} default 0, "
                       "fromGarant {money} default 0, idMarka {int}, level {int})"),
        QStringLiteral("create unique index operations_code on Operations (lower(Code)) where Code <> ''"),
        QStringLiteral("create index operations_path on Operations (Classification)"),
        QStringLiteral("create table Sympt_Codes (id {id}, Description {text} not null, Marka {text}, Code_Add {text}, "
                       "Value {real} default 0)"),
        QStringLiteral("create table Fault_Codes (id {id}, Description {text}, Marka {text}, Code_Add {text}, "
                       "Value {real})"),

        QStringLiteral("create table clients (id {id}, Name {text})"),
        QStringLiteral("create unique index clients_name on clients (lower(Name))"),
        QStringLiteral("create table firms (ID {id}, Name {text}, BStat {text}, DN {text}, Adres {text}, MOL {text}, "
                       "Contact {text}, phones {text}, Reduction {rate} default 0, web {text}, email {text}, "
                       "MoreInfo {text}, ReductJobs {rate})"),
        QStringLiteral("create unique index firms_name on firms (lower(Name))"),
    };
}

void createOrderTables(Database &db)
{
    Migrator::runDdl(db, orderTableStatements());
}

QStringList stockTableStatements()
{
    return {
        QStringLiteral("create table parts (id {id}, Part {text} not null, TypeID {int} not null, idMarka {int}, "
                       "PartNo {text}, Opis {text}, inPrice {money} default 0, ipVal {int} default 1, "
                       "outPrice {money} default 0, salePrice {money} default 0, opVal {int} default 1, "
                       "amnt {int} default 0, barcode {text}, catalogs {text})"),
        QStringLiteral("create unique index parts_barcode on parts (barcode) where barcode <> ''"),
        QStringLiteral("create index parts_name on parts (lower(Part))"),
        QStringLiteral("create index parts_partno on parts (lower(PartNo))"),
        QStringLiteral("create index parts_type on parts (TypeID)"),
        QStringLiteral("create table typeparts (id {id}, Type {text})"),
        QStringLiteral("create table partMarka (id {id}, Marka {text} not null)"),
        QStringLiteral("create unique index partmarka_name on partMarka (lower(Marka))"),
        QStringLiteral("create table PartSN (id {id}, idPart {int}, SN {text}, SN2 {text})"),
        QStringLiteral("create unique index partsn_sn on PartSN (lower(SN))"),
        QStringLiteral("create index partsn_part on PartSN (idPart)"),
        QStringLiteral("create table delivers (id {id}, Name {text}, Info {text}, Garant {bool} not null default false)"),
        QStringLiteral("create unique index delivers_name on delivers (lower(Name))"),
        QStringLiteral("create table sprDost (id {id}, partID {int}, Data {date}, Price {money} default 0, "
                       "idVal {int} default 1, amnt {int} default 0, serial {text}, idDost {int})"),
        QStringLiteral("create index sprdost_part on sprDost (partID, idDost, Data)"),
        QStringLiteral("create index sprdost_date on sprDost (Data)"),
        QStringLiteral("create table sprSales (id {id}, idPart {int}, Data {date}, Price {money} default 0, "
                       "idVal {int} default 1, amnt {int} default 0, notes {text}, idClient {int}, RazpNo {int})"),
        QStringLiteral("create index sprsales_date on sprSales (Data)"),
        QStringLiteral("create index sprsales_part on sprSales (idPart)"),
        QStringLiteral("create index sprsales_client on sprSales (idClient)"),
        QStringLiteral("create index sprsales_receipt on sprSales (RazpNo)"),
        QStringLiteral("create table tmpSales (id {id}, pcID {text}, idPart {int}, Data {date}, Price {money} default 0, "
                       "idVal {int} default 1, amnt {int} default 0, notes {text}, idClient {int})"),
        QStringLiteral("create index tmpsales_workstation on tmpSales (pcID)"),
        QStringLiteral("create table discounts (id {id}, idMarka {int}, idType {int}, discDlvr {rate}, discSale {rate})"),
        QStringLiteral("create index discounts_key on discounts (idMarka, idType)"),
        QStringLiteral("create table part_moves (id {id}, idPart {int}, idClerk {int}, amnt {int}, serial {text}, "
                       "data {date}, idPor {int}, chas {time})"),
        QStringLiteral("create index part_moves_order on part_moves (idPor)"),
        QStringLiteral("create index part_moves_part on part_moves (idPart, data)"),
        QStringLiteral("create index part_moves_date on part_moves (data)"),
    };
}

void createStockTables(Database &db)
{
    Migrator::runDdl(db, stockTableStatements());
}

QStringList ledgerTableStatements()
{
    return {
        QStringLiteral("create table valuta (idCur {int} primary key, Currency {text})"),
        QStringLiteral("create table valcourse (Data {date} primary key, USD {rate}, EUR {rate})"),
        QStringLiteral("create table kasa (id {id}, Data {date}, Chas {time}, Suma {money} default 0, "
                       "idVal {int} default 1, Notes {text}, UserID {int})"),
        QStringLiteral("create index kasa_date on kasa (Data)"),
        QStringLiteral("create index kasa_currency on kasa (idVal)"),
        QStringLiteral("create table payments (id {id}, data {date}, chas {time}, idDost {int}, Suma {money} default 0, "
                       "idVal {int} default 1, Notes {text})"),
        QStringLiteral("create index payments_supplier on payments (idDost, idVal)"),
        QStringLiteral("create index payments_date on payments (data)"),
        QStringLiteral("create table payClient (id {id}, data {date}, chas {time}, idName {int}, Suma {money} default 0, "
                       "idVal {int} default 1, Notes {text})"),
        QStringLiteral("create index payclient_client on payClient (idName, idVal)"),
        QStringLiteral("create index payclient_date on payClient (data)"),
        // One row per day, source and currency: profit is accrued into it.
        QStringLiteral("create table pech (id {id}, Data {date} not null, Pech {money} default 0, "
                       "idVal {int} not null, idNote {int} not null)"),
        QStringLiteral("create unique index pech_key on pech (Data, idNote, idVal)"),
        QStringLiteral("create table expenses (id {id}, Data {date}, TypeID {int}, Suma {money} default 0, notes {text})"),
        QStringLiteral("create index expenses_date on expenses (Data)"),
        QStringLiteral("create table typeexpenses (id {id}, Type {text} not null)"),
        QStringLiteral("create unique index typeexpenses_name on typeexpenses (lower(Type))"),
        QStringLiteral("create table prihodi (id {id}, Data {date}, TypeID {int}, Suma {money} default 0, notes {text})"),
        QStringLiteral("create index prihodi_date on prihodi (Data)"),
        QStringLiteral("create table typepr (id {id}, Type {text} not null)"),
        QStringLiteral("create unique index typepr_name on typepr (lower(Type))"),
    };
}

void createLedgerTables(Database &db)
{
    Migrator::runDdl(db, ledgerTableStatements());
    const QStringList names{QStringLiteral("лв."), QStringLiteral("USD"), QStringLiteral("EUR")};
    for (int code = 1; code <= 3; ++code)
        Query(db, QStringLiteral("insert into valuta (idCur, Currency) values (:code, :name)"))
            .bind(QStringLiteral(":code"), code)
            .bind(QStringLiteral(":name"), names[code - 1])
            .exec();
}

QStringList staffTableStatements()
{
    return {
        QStringLiteral("create table clerks (id {id}, Name {text} not null, Info {text}, Nick {text}, Password {text}, "
                       "Pay {money} default 0, Percent {int} default 0, Active {bool} not null default false, "
                       "Nivo {int}, worker {int} default 0, preferences {text})"),
        QStringLiteral("create unique index clerks_name on clerks (lower(Name))"),
        QStringLiteral("create table paymClerks (id {id}, idClerk {int}, data {date}, mesec {int}, godina {int}, "
                       "suma {money} default 0, noPor {int}, payed {bool} not null default false, notes {text})"),
        QStringLiteral("create index paymclerks_period on paymClerks (idClerk, godina, mesec)"),
        QStringLiteral("create index paymclerks_order on paymClerks (noPor)"),
        // `percent` holds the month's earnings: an amount, so it is kept as money.
        QStringLiteral("create table zaplati (id {id}, idClerk {int}, data {date}, minus {money} default 0, "
                       "percent {money} default 0, zaplata {money} default 0, mesec {int}, godina {int})"),
        QStringLiteral("create unique index zaplati_period on zaplati (idClerk, godina, mesec)"),
    };
}

void createStaffTables(Database &db)
{
    Migrator::runDdl(db, staffTableStatements());
    // The administrator: every right, and no password until the first user sets one.
    Query(db, QStringLiteral("insert into clerks (id, Name, Nick, Password, Nivo, preferences, Active, worker) "
                             "values (1, :name, :nick, null, 0, :rights, :active, 1)"))
        .bind(QStringLiteral(":name"), QStringLiteral("Administrator"))
        .bind(QStringLiteral(":nick"), QStringLiteral("Administrator"))
        .bind(QStringLiteral(":rights"), repeated(u'1', 42))
        .bind(QStringLiteral(":active"), true)
        .exec();
    // The identity column must carry on after the row given its number by hand.
    if (db.engine() == Engine::PostgreSQL)
        Query(db, QStringLiteral("select setval(pg_get_serial_sequence('clerks', 'id'), 1)")).exec();
}

QStringList deskTableStatements()
{
    return {
        QStringLiteral("create table externals (id {id}, idPor {int}, DateSend {date}, DateBack {date}, "
                       "back {bool} not null default false, success {bool} not null default false, "
                       "Price {money} default 0, idVal {int}, payed {bool} not null default false, Contragent {text}, "
                       "Adres {text})"),
        QStringLiteral("create index externals_order on externals (idPor)"),
        QStringLiteral("create table OtherServices (id {id}, Name {text} not null, Address {text})"),
        QStringLiteral("create unique index otherservices_name on OtherServices (lower(Name))"),
        QStringLiteral("create table otchet_warranties (id {id}, idDost {int}, sumParts {money}, sumTrud {money}, "
                       "otchTrud {money}, otchParts {money}, otchDate {date}, ready {bool} not null default false, "
                       "idPor {int})"),
        QStringLiteral("create index otchet_warranties_order on otchet_warranties (idPor)"),
        QStringLiteral("create index otchet_warranties_guarantor on otchet_warranties (idDost, ready)"),
        QStringLiteral("create table reject_war (id {id}, idPor {int}, FileName {text}, Reasons {text})"),
        QStringLiteral("create index reject_war_order on reject_war (idPor)"),
        QStringLiteral("create table Protocols (id {id}, ProtNo {int} default 0, protDate {date}, idPor {int}, "
                       "idClient {int}, Ured {text}, oldSN {text}, newSN {text}, porDate {date}, readyDate {date}, "
                       "payDate {date}, porState {int}, suma {money}, warName {text})"),
        QStringLiteral("create index protocols_client on Protocols (idClient, ProtNo)"),
        QStringLiteral("create index protocols_order on Protocols (idPor)"),
        QStringLiteral("create table contracts (id {id}, DogNo {int}, DateDog {date}, idClient {int}, OpisUredi {text}, "
                       "FreqVisit {int} default 0, endDate {date}, Taksa {money} default 0, field1 {text}, field2 {text})"),
        QStringLiteral("create unique index contracts_number on contracts (DogNo)"),
        QStringLiteral("create table payDog (id {id}, DogNo {int}, data {date}, suma {money} default 0, "
                       "payed {bool} not null default false)"),
        QStringLiteral("create index paydog_contract on payDog (DogNo, data)"),
        QStringLiteral("create table HomeVisit (id {id}, DateVisit {date}, TimeVisit {time}, Notes {text}, "
                       "ClientName {text}, ClientAdres {text}, idContract {int} default 0, "
                       "visited {bool} not null default false, idClerk {int}, field1 {text}, field2 {text})"),
        QStringLiteral("create index homevisit_date on HomeVisit (DateVisit)"),
        QStringLiteral("create index homevisit_contract on HomeVisit (idContract)"),
        QStringLiteral("create index homevisit_order on HomeVisit (field1)"),
        QStringLiteral("create table short_service (Service {text}, id {id}, pr1 {money}, pr2 {money})"),
        QStringLiteral("create table spr_shorts (Service {text}, id {id}, idClerk {int}, servDate {date})"),
        QStringLiteral("create index spr_shorts_date on spr_shorts (servDate)"),
    };
}

void createDeskTables(Database &db)
{
    Migrator::runDdl(db, deskTableStatements());
}

QStringList invoiceTableStatements()
{
    return {
        QStringLiteral("create table FactData (id {id}, FactNo {text} not null, ClientName {text}, ClientAdres {text}, "
                       "ClientMOL {text}, ClientNDR {text}, ClientBul {text}, data {date}, EndSum {money} default 0, "
                       "sumBank {money}, sumBroy {money}, Deleted {text})"),
        QStringLiteral("create unique index factdata_number on FactData (FactNo)"),
        QStringLiteral("create index factdata_date on FactData (data)"),
        QStringLiteral("create table opisFact (id {id}, FactNo {text}, Stooka {text}, Amnt {rate} default 0, "
                       "EUPrice {money} default 0, Merka {text})"),
        QStringLiteral("create index opisfact_invoice on opisFact (FactNo)"),
        QStringLiteral("create table banks (id {id}, Name {text} not null, Kod {text}, Smetka {text}, ddsSmetka {text})"),
        QStringLiteral("create unique index banks_account on banks (Smetka)"),
        QStringLiteral("create table payNoFact (id {id}, idClient {int}, data {date}, opis {text}, suma {money} default 0)"),
        QStringLiteral("create index paynofact_client on payNoFact (idClient)"),
    };
}

void createInvoiceTables(Database &db)
{
    Migrator::runDdl(db, invoiceTableStatements());
}

// The indexes of names folded without regard to case. Steps 2 and 3 made them with
// lower(), which the program then took over on SQLite; they are made again under the
// program's own fold, so that SQLite's lower() means on the file what it means anywhere.
void refoldIndexes(Database &db)
{
    if (db.engine() != Engine::SQLite)
        return; // lower() is the fold there
    struct Index { const char *name; bool unique; const char *on; };
    static constexpr Index indexes[] = {
        {"porychka_serial", false, "porychka ({fold}(Serial))"},
        {"porychka_device", false, "porychka ({fold}(Art), {fold}(Marka), {fold}(Model), {fold}(Serial))"},
        {"porychka_fiscal", false, "porychka ({fold}(Fiscal))"},
        {"porychka_client", false, "porychka ({fold}(clientNames))"},
        {"optree_name", true, "opTree ({fold}(Classification))"},
        {"operations_code", true, "Operations ({fold}(Code)) where Code <> ''"},
        {"clients_name", true, "clients ({fold}(Name))"},
        {"firms_name", true, "firms ({fold}(Name))"},
        {"parts_name", false, "parts ({fold}(Part))"},
        {"parts_partno", false, "parts ({fold}(PartNo))"},
        {"partmarka_name", true, "partMarka ({fold}(Marka))"},
        {"partsn_sn", true, "PartSN ({fold}(SN))"},
        {"delivers_name", true, "delivers ({fold}(Name))"},
        {"typeexpenses_name", true, "typeexpenses ({fold}(Type))"},
        {"typepr_name", true, "typepr ({fold}(Type))"},
        {"clerks_name", true, "clerks ({fold}(Name))"},
        {"otherservices_name", true, "OtherServices ({fold}(Name))"},
        {"replacesn_old", false, "replaceSN ({fold}(oldSN))"},
        {"replacesn_new", false, "replaceSN ({fold}(newSN))"},
    };
    for (const Index &index : indexes) {
        const QString name = QString::fromLatin1(index.name);
        Migrator::runDdl(db, {QStringLiteral("drop index ") + name,
                              QStringLiteral("create ") + (index.unique ? QStringLiteral("unique ") : QString())
                                  + QStringLiteral("index ") + name + QStringLiteral(" on ") + QString::fromLatin1(index.on)});
    }
}

// What the order search finds by a fragment of the text (four characters or more, in
// any case): these columns of `porychka`, in this order.
constexpr const char *kOrderTextColumns[] = {"clientNames", "clientAdres", "clientPhones", "Model", "Serial", "newSN",
                                             "Fiscal"};

// The indexes of the order search. Fragments: on SQLite a trigram full-text index over
// the order's texts, kept by triggers (only the index is stored, the texts stay in
// `porychka`); on PostgreSQL a trigram index of each folded column. The preset lists of
// unreported and uncollected orders read only their own orders, newest last. An order
// paid on a client's account is found by its ground when it is annulled.
void createOrderSearchIndexes(Database &db)
{
    QStringList columns;
    for (const char *column : kOrderTextColumns)
        columns << QString::fromLatin1(column);
    if (db.engine() == Engine::SQLite) {
        const QString list = columns.join(QStringLiteral(", "));
        const auto values = [&](const QString &row) {
            QStringList out;
            for (const QString &c : columns)
                out << row + u'.' + c;
            return out.join(QStringLiteral(", "));
        };
        const QString remove = QStringLiteral("insert into porychka_text (porychka_text, rowid, ") + list
            + QStringLiteral(") values ('delete', old.idPor, ") + values(QStringLiteral("old")) + QStringLiteral("); ");
        const QString add = QStringLiteral("insert into porychka_text (rowid, ") + list + QStringLiteral(") values (new.idPor, ")
            + values(QStringLiteral("new")) + QStringLiteral("); ");
        Migrator::runDdl(db, {
            QStringLiteral("create virtual table porychka_text using fts5(") + list
                + QStringLiteral(", content='porychka', content_rowid='idPor', tokenize='trigram')"),
            QStringLiteral("insert into porychka_text (porychka_text) values ('rebuild')"),
            QStringLiteral("create trigger porychka_text_insert after insert on porychka begin ") + add + QStringLiteral("end"),
            QStringLiteral("create trigger porychka_text_delete after delete on porychka begin ") + remove + QStringLiteral("end"),
            QStringLiteral("create trigger porychka_text_update after update of idPor, ") + list
                + QStringLiteral(" on porychka begin ") + remove + add + QStringLiteral("end"),
        });
    } else {
        // pg_trgm comes with the server and is trusted: the database's owner may add it.
        Migrator::runDdl(db, {QStringLiteral("create extension if not exists pg_trgm")});
        for (const QString &c : columns)
            Migrator::runDdl(db, {QStringLiteral("create index porychka_") + c.toLower()
                                  + QStringLiteral("_fragments on porychka using gin (lower(") + c
                                  + QStringLiteral(") gin_trgm_ops)")});
    }
    Migrator::runDdl(db, {
        QStringLiteral("create index porychka_unreported on porychka (idPor) where ready = false"),
        QStringLiteral("create index porychka_uncollected on porychka (idPor) where ready = true and payed = false"),
        QStringLiteral("create index payclient_notes on payClient (Notes)"),
    });
}

QStringList companyTableStatements()
{
    return {QStringLiteral(
        "create table myInfo (ID {id}, Name {text}, ndr {text}, bulstat {text}, Adres {text}, MOL {text}, "
        "ServiceName {text}, ServiceAddress {text}, ServicePhones {text})")};
}

// The indexes that find serial numbers by a fragment (three characters or more, in any
// case): of the replaced serials, old and new, and of the serials in stock. On SQLite a
// trigram full-text index of each table, kept by triggers (only the index is stored);
// on PostgreSQL a trigram index of each folded column.
void createSerialFragmentIndexes(Database &db)
{
    struct Indexed { const char *table; const char *index; QStringList columns; };
    const Indexed tables[] = {{"replaceSN", "replacesn_text", {QStringLiteral("oldSN"), QStringLiteral("newSN")}},
                              {"PartSN", "partsn_text", {QStringLiteral("SN")}}};
    for (const Indexed &t : tables) {
        const QString table = QString::fromLatin1(t.table), index = QString::fromLatin1(t.index);
        if (db.engine() == Engine::SQLite) {
            const QString list = t.columns.join(QStringLiteral(", "));
            const auto values = [&](const QString &row) {
                QStringList out;
                for (const QString &c : t.columns)
                    out << row + u'.' + c;
                return out.join(QStringLiteral(", "));
            };
            const QString remove = QStringLiteral("insert into ") + index + QStringLiteral(" (") + index
                + QStringLiteral(", rowid, ") + list + QStringLiteral(") values ('delete', old.id, ")
                + values(QStringLiteral("old")) + QStringLiteral("); ");
            const QString add = QStringLiteral("insert into ") + index + QStringLiteral(" (rowid, ") + list
                + QStringLiteral(") values (new.id, ") + values(QStringLiteral("new")) + QStringLiteral("); ");
            Migrator::runDdl(db, {
                QStringLiteral("create virtual table ") + index + QStringLiteral(" using fts5(") + list
                    + QStringLiteral(", content='") + table + QStringLiteral("', content_rowid='id', tokenize='trigram')"),
                QStringLiteral("insert into ") + index + QStringLiteral(" (") + index + QStringLiteral(") values ('rebuild')"),
                QStringLiteral("create trigger ") + index + QStringLiteral("_insert after insert on ") + table
                    + QStringLiteral(" begin ") + add + QStringLiteral("end"),
                QStringLiteral("create trigger ") + index + QStringLiteral("_delete after delete on ") + table
                    + QStringLiteral(" begin ") + remove + QStringLiteral("end"),
                QStringLiteral("create trigger ") + index + QStringLiteral("_update after update of id, ") + list
                    + QStringLiteral(" on ") + table + QStringLiteral(" begin ") + remove + add + QStringLiteral("end"),
            });
        } else {
            for (const QString &c : t.columns)
                Migrator::runDdl(db, {QStringLiteral("create index ") + table.toLower() + u'_' + c.toLower()
                                      + QStringLiteral("_fragments on ") + table + QStringLiteral(" using gin (lower(")
                                      + c + QStringLiteral(") gin_trgm_ops)")});
        }
    }
}

void createCompanyTable(Database &db)
{
    Migrator::runDdl(db, companyTableStatements());
}

// Reception offers the clients of earlier orders by their phone number, typed in any
// form: each order keeps the one form of its client's first number, indexed with the
// order's number so that the newest orders of a number come first. The orders stored
// so far get theirs here; a new order is written with its own.
void addPhoneKeys(Database &db)
{
    Migrator::runDdl(db, {QStringLiteral("alter table porychka add column phoneKey {text}")});
    // Read whole before the first update: a server connection runs one statement at a time.
    QList<std::pair<qint64, QString>> keys;
    {
        Query orders(db, QStringLiteral("select idPor, clientPhones from porychka where clientPhones is not null"));
        orders.exec();
        while (orders.next())
            if (const QString key = core::firstPhoneKey(orders.text(1)); !key.isEmpty())
                keys.append({orders.integer(0), key});
    }
    Query update(db, QStringLiteral("update porychka set phoneKey = :key where idPor = :number"));
    for (const auto &[number, key] : keys)
        update.bind(QStringLiteral(":key"), key).bind(QStringLiteral(":number"), number).exec();
    Migrator::runDdl(db, {QStringLiteral("create index porychka_phonekey on porychka (phoneKey, idPor)")});
}

} // namespace

QList<TableDefinition> releasedTables()
{
    QList<TableDefinition> tables;
    const QList<QStringList> statements{settingsTableStatements(), orderTableStatements(),  stockTableStatements(),
                                        ledgerTableStatements(),   staffTableStatements(),  deskTableStatements(),
                                        invoiceTableStatements(),  companyTableStatements()};
    static const QRegularExpression createTable(QStringLiteral("^create table (\\w+) \\((.*)\\)$"));
    static const QRegularExpression createIndex(QStringLiteral("^create (?:unique )?index \\w+ on (\\w+) "));
    for (const QStringList &list : statements) {
        for (const QString &statement : list) {
            if (const auto table = createTable.match(statement); table.hasMatch()) {
                TableDefinition definition{table.captured(1), statement, {}, {}};
                for (const QString &column : table.captured(2).split(QStringLiteral(", "))) {
                    const QStringList words = column.split(u' ');
                    definition.columns.append({words.value(0), words.value(1)});
                }
                tables.append(definition);
            } else if (const auto index = createIndex.match(statement); index.hasMatch()) {
                for (TableDefinition &definition : tables)
                    if (definition.name == index.captured(1))
                        definition.indexes.append(statement);
            }
        }
    }
    return tables;
}

std::vector<Migration> schemaMigrations()
{
    return {
        {1, QStringLiteral("settings row"), [](Database &db) { Migrator::runDdl(db, settingsTableStatements()); }},
        {2, QStringLiteral("service centre tables"),
         [](Database &db) {
             createOrderTables(db);
             createStockTables(db);
             createLedgerTables(db);
             createStaffTables(db);
             createDeskTables(db);
             createInvoiceTables(db);
             createCompanyTable(db);
         }},
        {3, QStringLiteral("look-ups of replaced serial numbers"),
         [](Database &db) {
             Migrator::runDdl(db, {QStringLiteral("create index replacesn_old on replaceSN (lower(oldSN))"),
                                   QStringLiteral("create index replacesn_new on replaceSN (lower(newSN))")});
         }},
        {4, QStringLiteral("indexes of folded names under the program's own fold"), refoldIndexes},
        {5, QStringLiteral("the article GSM in the device catalogue"),
         [](Database &db) {
             // The phones the service centre mostly receives: the first order does not ask
             // to add them.
             Query(db, QStringLiteral("insert into art (Art) select cast(:gsm as text) "
                                      "where not exists (select 1 from art where Art = :same)"))
                 .bind(QStringLiteral(":gsm"), QStringLiteral("GSM"))
                 .bind(QStringLiteral(":same"), QStringLiteral("GSM"))
                 .exec();
         }},
        {6, QStringLiteral("indexes of the order search"), createOrderSearchIndexes},
        {7, QStringLiteral("articles, part types and discount rows the database refuses to repeat"),
         [](Database &db) {
             // Two workstations checking for a repeat at once would both find none: the
             // indexes make the second one's write fail instead. A designation repeats
             // without regard to case, as the users read it.
             Migrator::runDdl(db, {
                 QStringLiteral("create unique index parts_designation on parts ({fold}(Part), idMarka, TypeID)"),
                 QStringLiteral("create unique index typeparts_name on typeparts ({fold}(Type))"),
                 QStringLiteral("drop index discounts_key"),
                 QStringLiteral("create unique index discounts_key on discounts (idMarka, idType)"),
             });
         }},
        {8, QStringLiteral("covering indexes of the whole-ledger balances"),
         [](Database &db) {
             // A balance adds up one currency of the cash book or of one party's account:
             // read from the index alone, without visiting the rows. They take the place
             // of the indexes on the leading columns.
             Migrator::runDdl(db, {QStringLiteral("create index kasa_balance on kasa (idVal, Suma)"),
                                   QStringLiteral("drop index kasa_currency"),
                                   QStringLiteral("create index payments_balance on payments (idDost, idVal, Suma)"),
                                   QStringLiteral("drop index payments_supplier"),
                                   QStringLiteral("create index payclient_balance on payClient (idName, idVal, Suma)"),
                                   QStringLiteral("drop index payclient_client")});
         }},
        {9, QStringLiteral("each replaced serial number tied to the part line it came with"),
         [](Database &db) {
             // An order may hold several part lines, and a serialised line several pieces:
             // a replacement row names its article, so that returning one line gives back
             // exactly its own serials. Older rows are matched by the text they kept,
             // the article's type and designation.
             Migrator::runDdl(db, {
                 QStringLiteral("alter table replaceSN add column idPart {int}"),
                 QStringLiteral("update replaceSN set idPart = (select l.idPart from PartsInPor l "
                                "join parts p on p.id = l.idPart left join typeparts t on t.id = p.TypeID "
                                "where l.idPor = replaceSN.idPor "
                                "and coalesce(t.Type, '') || ';  ' || p.Part = replaceSN.part "
                                "order by l.id limit 1)"),
             });
         }},
        {11, QStringLiteral("indexes of the register of outside repairs"),
         [](Database &db) {
             // Each list of the register reads its sendings a page at a time by id: the
             // sendings still out, those of a period by either day, and those not paid yet.
             Migrator::runDdl(db, {QStringLiteral("create index externals_back on externals (back, id)"),
                                   QStringLiteral("create index externals_sent on externals (DateSend, id)"),
                                   QStringLiteral("create index externals_returned on externals (DateBack, id)"),
                                   QStringLiteral("create index externals_unpaid on externals (id) where payed = false")});
         }},
        {13, QStringLiteral("indexes of fragments of serial numbers"), createSerialFragmentIndexes},
        {15, QStringLiteral("quick services the catalogue refuses to repeat"),
         [](Database &db) {
             // Two workstations adding the same service at once would both find it new: the
             // index makes the second one's write fail instead. Repeats already stored keep
             // their rows and prices, told apart by their id.
             Migrator::runDdl(db, {QStringLiteral("update short_service set Service = Service || ' (' || id || ')' "
                                                  "where exists (select 1 from short_service o where "
                                                  "{fold}(o.Service) = {fold}(short_service.Service) "
                                                  "and o.id < short_service.id)"),
                                   QStringLiteral("create unique index short_service_name on short_service "
                                                  "({fold}(Service))")});
         }},
        {16, QStringLiteral("what an invoice prints beyond its buyer and sums"),
         [](Database &db) {
             // A reprint shows what was issued: the VAT flag (1/0), the buyer's kind (0 a
             // firm, 1 a person), who received it and with which card, who answers for it
             // on each side, the place, the day of receipt, who compiled it and the bank
             // account printed. Older invoices leave them null.
             QStringList columns;
             for (const char *column : {"DDS {int}", "Lice {int}", "Receiver {text}", "LKarta {text}",
                                        "OtgClient {text}", "OtgIzdal {text}", "Place {text}", "DatePol {date}",
                                        "Systavil {text}", "Banka {text}", "Kod {text}", "Smetka {text}",
                                        "ddsSmetka {text}"})
                 columns << QStringLiteral("alter table FactData add column ") + QString::fromLatin1(column);
             Migrator::runDdl(db, columns);
         }},
        {17, QStringLiteral("index of the planned maintenance visits by their installation order"),
         [](Database &db) {
             // An air-conditioner card lists the maintenance visits planned with the
             // installation, found by the installation's number.
             Migrator::runDdl(db, {QStringLiteral("create index homevisit_installation on HomeVisit (field2)")});
         }},
        {18, QStringLiteral("index of a supplier's entries by their ground"),
         [](Database &db) {
             // A warranty settlement reads what an order's completion charged its
             // guarantor: the guarantor's entries of that order's ground, among the
             // thousands a guarantor gathers over the years.
             Migrator::runDdl(db, {QStringLiteral("create index payments_ground on payments (idDost, idVal, Notes)")});
         }},
        {19, QStringLiteral("the status page of each order and the client's e-mail address"),
         [](Database &db) {
             // Each order's status page is named by a random token given at reception;
             // the orders received before it get theirs here. The e-mail address is where
             // the client hears that the device is ready.
             Migrator::runDdl(db, {QStringLiteral("alter table porychka add column StatusToken {text}"),
                                   QStringLiteral("alter table porychka add column ClientEmail {text}")});
             QList<qint64> orders;
             {
                 Query q(db, QStringLiteral("select idPor from porychka where StatusToken is null order by idPor"));
                 q.exec();
                 while (q.next())
                     orders.append(q.integer(0));
             }
             for (const qint64 order : orders)
                 Query(db, QStringLiteral("update porychka set StatusToken = :token where idPor = :n"))
                     .bind(QStringLiteral(":token"), newStatusToken())
                     .bind(QStringLiteral(":n"), order)
                     .exec();
             Migrator::runDdl(db, {QStringLiteral("create unique index porychka_status_token on porychka (StatusToken)")});
         }},
        {20, QStringLiteral("the messages to clients waiting to be sent"),
         [](Database &db) {
             // A message is written in the same transaction as the event it tells of and
             // sent later by the background sender. Times are UTC as ISO text
             // ("2026-12-13T19:55:00Z"), which sorts as it reads on both engines; `sent`
             // stays null until the message is delivered.
             Migrator::runDdl(db, {
                 QStringLiteral("create table outbox (id {id}, idPor {int} not null, kind {int} not null, "
                                "channel {int} not null default 1, address {text} not null, subject {text} not null, "
                                "body {text} not null, created {text} not null, attempts {int} not null default 0, "
                                "nextTry {text} not null, sent {text}, lastError {text})"),
                 QStringLiteral("create index outbox_waiting on outbox (nextTry) where sent is null"),
                 QStringLiteral("create index outbox_order on outbox (idPor)"),
                 QStringLiteral("create index outbox_created on outbox (created, id)"),
             });
         }},
        {21, QStringLiteral("the activity log"),
         [](Database &db) {
             // Who did what and when: one row per business event, only ever added to. The
             // activity screen reads it a page at a time by day, by clerk, by event or by
             // the order or document concerned.
             Migrator::runDdl(db, {
                 QStringLiteral("create table audit (id {id}, Data {date} not null, Chas {time}, Workstation {text}, "
                                "ClerkID {int}, Clerk {text}, Event {int} not null, Number {bigint}, Changes {text})"),
                 QStringLiteral("create index audit_day on audit (Data, id)"),
                 QStringLiteral("create index audit_clerk on audit (ClerkID, Data, id)"),
                 QStringLiteral("create index audit_event on audit (Event, Data, id)"),
                 QStringLiteral("create index audit_number on audit (Number, id)"),
             });
         }},
        {22, QStringLiteral("the money ledgers chained"),
         [](Database &db) {
             // Each row of the cash book, the accounts and the profit keeps a digest of its
             // content and of the row before it; the rows already there start the chains.
             Migrator::runDdl(db, {QStringLiteral("alter table kasa add column Hash {text}"),
                                   QStringLiteral("alter table payments add column Hash {text}"),
                                   QStringLiteral("alter table payClient add column Hash {text}"),
                                   QStringLiteral("alter table pech add column Hash {text}")});
             chainLedgers(db);
         }},
        {23, QStringLiteral("the key of each order's client phone, for finding returning clients"), addPhoneKeys},
    };
}

} // namespace store
