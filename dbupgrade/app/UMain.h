#pragma once
// dbupgrade's main window: before an update, the products the database holds with their
// versions and states and the descriptions of what an update brings; during and after the
// update run, one row per updated product and the log of every step, then the update report.
// It also runs the start-up work that needs the database (owner check, detection) and the
// update run itself (warning, backup of a file database, the updaters in catalogue order).
//
// A second command during a run is refused; closing the window during a run is refused.

#include "UListBoxItem.h"
#include "UMajRows.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace commun {
class TFDialog;
class TImgBtn;
class TReportgen;
class TWaitingThread;
} // namespace commun

namespace dbupgrade {

class TDbupgradeApplication;
class TRunConnexion;

class TFMain : public QWidget {
    Q_OBJECT
public:
    // On the program's run, read at each use (its data module comes after the window).
    explicit TFMain(TRunConnexion& run, QWidget* parent = nullptr);
    ~TFMain() override;

    enum TSaveResult { srCopyMade, srContinueWithoutCopy, srStop, srCopyFailed };

    void Initialise();
    bool CheckOwner() const;
    void SearchApplicationFromDatabase();
    void FillApplicationListView();
    void AddAppliToListView(TDbupgradeApplication& record);
    void FillDescriptionListBox();
    void AddDescriptionToListBox(TDbupgradeApplication& record);
    // The run; -1 when it did not start (warning refused, backup stopped, already running),
    // RunRefusedLocked when another run holds the site or has changed it since the detection,
    // RunRefusedRights when the login cannot change the tables, RunRefusedRequest when a
    // version of the command line is below the site's; else the run's result (0, 1 or 2).
    enum { RunRefusedLocked = -2, RunRefusedRights = -3, RunRefusedRequest = -4 };
    int Bt_UpdateClick();
    // The versions of the products to update are still those the detection read.
    bool SiteUnchangedSinceDetection(QString& reason) const;
    int ConfirmUpdate();
    bool BackupBeforeUpdate();
    TSaveResult SaveDatabase();
    // SQLite: copy through the engine, checked to open; false (no file left) on any failure.
    bool CopySqliteDatabase(const QString& target);
    // SQLite: whether the file can be written, with the reason in French when not.
    bool SqliteWritable(QString& reason) const;
    quint8 LaunchUpdate(TDbupgradeApplication& record);
    void BuildUpdateReport();
    void Bt_PrintClick();
    void Bt_CloseClick();
    void bt_AideClick();
    void cb_ScriptOnlyClick();
    void bt_TestFOracleClick();

    // Whether the end of a run offers the new tables to the synonym window: Oracle only, a run
    // that did not end in error, and at least one table created.
    static bool OffersSynonyms(int result, const QStringList& newObjects, int databaseKind);
    // Opens the synonym window modally on the tables and frees it; tests replace it.
    std::function<void(const QStringList& tables)> OpenSynonymForm;

    // Product records of the product list, in list order.
    QList<TDbupgradeApplication*> ListedApplications() const;
    int PictureOf(int item) const;
    // Backup copy's path of a database file for a date, never an existing file's name.
    static QString BackupFileName(const QString& folder, const QString& databaseFile,
                                  const QDate& date, int databaseKind);

    // Controls.
    QWidget* PanelTop;
    QLabel* LbTitle;
    QWidget* PanelSelection;
    QTreeWidget* lvAppli;
    commun::TRowListBox* LstDetail;
    commun::TImgBtn* bt_Aide;
    commun::TImgBtn* bt_TestFOracle;
    QCheckBox* cb_ScriptOnly;
    commun::TImgBtn* Bt_Update;
    commun::TImgBtn* Bt_Quit;
    QWidget* PanelUpdate;
    commun::TRowListBox* LstAppli;
    commun::TRowListBox* LstUpdate;
    QWidget* PanelProgress;
    commun::TImgBtn* Bt_Print;
    commun::TImgBtn* Bt_Close;
    commun::TImageList ImageList;

    // Fields.
    QStringList NewObjects;
    bool CloseOnActivate = false;
    std::unique_ptr<commun::TWaitingThread> WaitingThread;
    TMajRowList AppRows; // rows of LstAppli, written by the updaters
    TMajRowList LogRows; // rows of LstUpdate, written by the updaters
    QString LastBackupFile;
    bool Running() const { return running_; }

    struct TPendingApplication {
        QString Code, Name, ProgramVersion, DbVersion;
    };
    // Application rows the detection found missing; written when a real update starts.
    std::vector<TPendingApplication> PendingInsertions;

protected:
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    TRunConnexion& run_;
    void syncRows(TMajRowList& rows, commun::TRowListBox* box);
    void insertPendingApplications();
    bool running_ = false;
    int minimumPanelHeight() const;
    int lvHeight_ = 37;
};

// The program's forms and binding (nullptr outside their lifetime).
extern TFMain* FMain;
extern commun::TFDialog* FDialog;
extern commun::TReportgen* Reportgen;

// The message dialog of the program (a temporary one when FDialog is not made yet).
int ShowDialog(int kind, const QString& title, const QString& message);
// True when questions go to the dialogs layer (tests, unattended runs, no screen).
bool DialogsRouted();

} // namespace dbupgrade
