#pragma once

#include "store/Migrator.h"

#include <QObject>

class QueryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesRoundTripExactly();
    void serverValuesReadAsQtsDriverReadsThem();
    void nullsAndDefaultsReadAsEmpty();
    void failureCarriesStatementAndDriverText();
    void aStatementThatHasNotRunHasNoRows();
    void aLockHeldElsewhereIsBusy();
    void aDroppedConnectionIsOpenedAgainForTheNextEvent();
    void aDatabaseOpenedForReadingRefusesEveryWrite();
    void uniqueNamesIgnoreCaseInEveryScript();
    void searchesMatchCaseInsensitivelyAndLiterally_data();
    void searchesMatchCaseInsensitivelyAndLiterally();
    void aValueFoldsAsTheColumnDoes_data();
    void aValueFoldsAsTheColumnDoes();
    void transactionCommitsAllOrNothing();
    void nestedTransactionJoinsTheOuterOne();
    void listsTables();
};

class MigratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newDatabaseReachesLatestAndRerunChangesNothing();
    void refusesDatabaseNewerThanProgram();
    void failedStepRollsBackAndKeepsVersion();
    void refusesAForeignDatabaseWritingNothing_data();
    void refusesAForeignDatabaseWritingNothing();
    void workstationsUpgradingANewDatabaseAtOnceAllSucceed();
    void aCurrentDatabaseStartsWithoutWaitingForAnyone();
};

class AdoptionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theReleasedTablesAreWhatTheSecondStepBuilds();
    void anOlderDatabaseIsAdoptedWhole();
    void whatNoUpgradeAddsRefusesTheWholeDatabase_data();
    void whatNoUpgradeAddsRefusesTheWholeDatabase();
    void workstationsStartingTogetherAdoptItOnce();
    void eachUpgradeStepAddsOnlyWhatIsMissing();
    void anAmountRoundsToTheEvenNeighbourAtAnExactHalf_data();
    void anAmountRoundsToTheEvenNeighbourAtAnExactHalf();
};

class SettingsStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstFillUsesTheClocksMonthAndYear();
    void everyWriteSavesAndSurvivesReopening();
    void writesFromTwoWorkstationsKeepBoth();
    void legacyPrefsTableMovesIntoTheSettingsRow();
    void malformedValuesReadAsEmpty();
    void textRoundTripsAwkwardCharacters();
};

class SchemaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTableHasItsColumns_data();
    void everyTableHasItsColumns();
    void namesRepeatOnlyWhereAllowed_data();
    void namesRepeatOnlyWhereAllowed();
    void ledgerKeysAreUnique();
    void repeatedQuickServicesAreToldApartByTheUpgrade();
    void newRowsReadZeroAndFalse();
    void aNewDatabaseHasCurrenciesAndTheAdministrator();
    void orderLookUpsByNumberUseAnIndex_data();
    void orderLookUpsByNumberUseAnIndex();
    void ledgerLookUpsByGroundUseTheirIndex_data();
    void ledgerLookUpsByGroundUseTheirIndex();
};

// What opening a database checks before the program works on it.
class OpeningTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aServerThatCannotFoldCyrillicIsRefused_data();
    void aServerThatCannotFoldCyrillicIsRefused();
    void aMissingFileIsCreatedOnlyWhenAskedFor();
    void aFileIsWrittenThroughToTheDisk();
    void aStockToolWithoutTheFoldFailsLoudly();
    void anOlderFilesFoldedIndexesAreRebuilt();
};
