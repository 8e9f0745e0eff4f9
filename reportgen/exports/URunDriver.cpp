#include "URunDriver.h"

#include "UApModif.h"
#include "UApercu.h"
#include "UConception.h"
#include "UDesignerForms.h"

#include "UBarCodeEx.h"
#include "UDonnees.h"
#include "UEtaFile.h"
#include "UFProgress.h"
#include "UFSplash.h"
#include "UGlobals.h"
#include "UImpression.h"
#include "ULocalizer.h"
#include "UMail.h"
#include "UOptions.h"
#include "UParam.h"
#include "UPdf.h"
#include "UPrintersInfo.h"
#include "UReportError.h"
#include "URoutines.h"
#include "URunState.h"
#include "UStatus.h"
#include "UThreadFusion.h"
#include "UTrace.h"
#include "UTroubleshooting.h"

#include "Cp1252.h"
#include "Dialogs.h"
#include "WinMsg.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <functional>

namespace reportgen {

namespace {

TParam& Param() {
    return *Globals().Param;
}

void ProcessMessages() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// The library's windows need the host's widget application; without one the runs go on
// without them.
bool HasDisplay() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Merging measures texts and drawing paints them, which Qt does only inside a graphical
// application: without one the run answers an error instead of letting Qt abort the process.
bool CanDraw() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;
    const QString text = QStringLiteral(
        "Aucune application graphique dans ce processus : les pages ne peuvent pas être "
        "fusionnées ni dessinées.");
    WriteTrace(text);
    ReportError(text);
    return false;
}

// No one sees an off-screen window: it is made, but nothing waits on it.
bool OffScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

// Made during the load, so that they go after the unload whatever the order of the statics of
// the other units.
struct TLibraryWindows {
    QPointer<TFProgress> progress;
    QPointer<TFSplash> splash;
};
TLibraryWindows& LibraryWindows() {
    static TLibraryWindows windows;
    return windows;
}

TFProgress* ProgressWindow() {
    if (!LibraryWindows().progress && HasDisplay())
        LibraryWindows().progress = new TFProgress();
    return LibraryWindows().progress.data();
}

// Shown unless the run is silent, owned by the host's window, then a wait while messages are
// processed; it stays up until a window replaces it or its own timer frees it.
void ShowSplash(quintptr hostWindow, int waitMilliseconds) {
    if (Globals().Param->Silent || !HasDisplay())
        return;
    if (LibraryWindows().splash)
        LibraryWindows().splash->close();
    LibraryWindows().splash = new TFSplash(winmsg::WidgetFromHandle(hostWindow));
    LibraryWindows().splash->show();
    if (!OffScreen())
        Pause(waitMilliseconds);
}

void CloseSplash() {
    if (LibraryWindows().splash)
        LibraryWindows().splash->close();
}

void ComputeLibraryFolder() {
    QString folder = QFileInfo(GetLibraryFileName()).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    RunState().LibraryFolder = folder;
    Globals().LibraryFolder = folder;
}

void ApplyRunSettings() {
    TStatusOutput::Instance().SetSilent(Param().Silent);
    TStatusOutput::Instance().SetStatusLinesEnabled(Param().StatusLines);
}

void EndRun() {
    TParam& p = Param();
    p.ReportPath.clear();
    p.Printer.clear();
    p.Tray.clear();
    Document().ClearReport();
    ReportData().Clear();
    RunState().LibraryFolder.clear();
    RunState().Merging = false;
}

bool OpenReport(bool readFile) {
    Document().ClearReport();
    TParam& p = Param();
    bool opened = false;
    if (readFile && NormalizeReportPath(p, RunState().LibraryFolder))
        opened = OuvreETA(Document(), p.ReportPath, p);
    if (!opened && p.IsDesignMode()) {
        Document().NewReport(p);
        opened = true;
    }
    return opened;
}

void NewMergeFolder() {
    TParam& p = Param();
    TRunState& run = RunState();
    const QString base = p.MergeBaseFolder.isEmpty() ? Globals().TempBaseFolder : p.MergeBaseFolder;
    run.Folder.SetPath(NewFusionFolder(base, !p.MergeBaseFolder.isEmpty(), run.PreviousFolder));
    run.Folder.Silent = p.Silent;
    run.PagesWritten = 0;
    run.PagesMerged = 0;
}

// One merge of the open report into the run's folder, on the merge thread. onPages receives
// each new range of written pages on this thread while the merge goes on (printing, PDF). The
// windows that show the pages meanwhile (preview, editable preview) are reached by posted
// messages only: the thread never waits for this thread.
class TMergeRun {
public:
    // onPage, when given, receives each page (its index, the page serialized) as soon as it is
    // merged, before the packet that holds it goes to onPages.
    TMergeRun(int packetSize, std::function<void(int, int)> onPages,
              std::function<void(int, const QByteArray&)> onPage = {})
        : m_packetSize(packetSize), m_onPages(std::move(onPages)), m_onPage(std::move(onPage)) {
        TParam& p = Param();
        TRunState& run = RunState();
        TMergeSettings settings;
        settings.PacketSize = packetSize;
        settings.ReportPath = p.ReportPath;
        settings.LibraryFolder = run.LibraryFolder;
        settings.Language = CurrentLanguage();
        settings.FillChar = p.FillChar;
        settings.UseGlobalList = p.UseGlobalList;
        settings.UnbreakableObjectCm = Options().UnbreakableSize / 10.0;
        settings.DesignerRun = p.IsDesignMode();
        settings.MergeWholeDocument = !p.IsDesignMode() || p.MergeWholeDocument;
        settings.Param = &p;
        settings.HandEachPage = bool(m_onPage);
        m_thread = std::make_unique<TThreadFusion>(Document(), ReportData(), run.Folder, settings);
    }
    ~TMergeRun() { Finish(); }

    void Start() {
        TParam& p = Param();
        TRunState& run = RunState();
        run.StopRequested = false;
        run.Merging = true;
        m_progress = ProgressWindow();
        const winmsg::HWND progressHandle = m_progress ? m_progress->Handle() : 0;
        // Everything is posted: the thread must not wait for a window.
        m_thread->Notify = [progressHandle](int code, int value) {
            if (code >= 1 && code <= 8 && progressHandle)
                winmsg::PostMessage(progressHandle, WM_PROGRESS, winmsg::WPARAM(code),
                                    winmsg::LPARAM(value));
            const winmsg::HWND preview = PreviewMessageTarget().load();
            if (!preview)
                return;
            if (code == fmPagesWritten) {
                winmsg::PostMessage(preview, WM_PROGRESS, 1, winmsg::LPARAM(value));
            } else if (code == fmPage) {
                winmsg::PostMessage(preview, WM_PROGRESS, 2, 0);
                winmsg::PostMessage(preview, WM_PROGRESS, 3, winmsg::LPARAM(value + 1));
            }
        };
        if (m_progress) {
            TThreadFusion* thread = m_thread.get();
            m_progress->SetMergeThread([&run] { run.StopRequested = true; },
                                       [thread] { return thread->Running(); });
        }
        WriteStatus(QStringLiteral("info"), QStringLiteral("fusion start"));
        TThreadFusion* thread = m_thread.get();
        if (m_progress) {
            m_progress->StartFusion(p.Silent, [thread] { thread->Start(); });
        } else {
            WriteTrace(QStringLiteral("Création du thread de fusion"));
            thread->Start();
        }
        m_started = true;
        // While a window of the run is open, its modal loop keeps the merge going.
        m_timer = new QTimer;
        m_timer->setInterval(10);
        QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
            if (!m_finishing && !Poll())
                Finish();
        });
        m_timer->start();
    }

    // One look at the thread: written pages handed over, a stop passed on. False once it ended.
    bool Poll() {
        if (!m_started || m_finished)
            return false;
        TRunState& run = RunState();
        const bool running = m_thread->Running();
        const int written = m_thread->PagesWritten();
        run.PagesWritten = written;
        run.PagesMerged = m_thread->PagesMerged();
        TakeReadyPages();
        HandOver(written);
        if (running && run.StopRequested)
            m_thread->RequestStop();
        return running;
    }

    // Until the first packet is written (or the whole merge when packets are 0), and no packet
    // is being written.
    void WaitFirstPacket(const QString& waiter = QStringLiteral("RunEtat")) {
        QElapsedTimer timer;
        timer.start();
        TRunState& run = RunState();
        while (m_started && !m_finished) {
            const bool running = Poll();
            const bool enough = m_packetSize != 0 && run.PagesWritten >= m_packetSize;
            if ((enough || !running) && !run.Folder.Writing)
                break;
            ProcessMessages();
            QThread::msleep(2);
            if (timer.elapsed() > 2000) {
                WriteTrace(QStringLiteral("While (%1) : NbPagesW=%2 ; gParam.PagesParPaquet=%3 ; "
                                          "boFusionEnCours=%4 ; boEcriture=%5")
                               .arg(waiter)
                               .arg(run.PagesWritten.load())
                               .arg(m_packetSize)
                               .arg(BoolToOuiNon(running), BoolToOuiNon(run.Folder.Writing.load())));
                timer.restart();
            }
        }
    }

    bool Running() const { return m_started && !m_finished && m_thread->Running(); }

    // A preview closed while the merge runs: the progress window comes back and its STOP ends
    // the merge after the current page.
    void StopFromProgressWindow() {
        if (!Running())
            return;
        if (m_progress) {
            m_progress->show();
            m_progress->Stop();
        }
        RunState().StopRequested = true;
        m_thread->RequestStop();
    }

    // Waits for the thread, then the end of the merge: the last packet handed over, the
    // archive, the progress window closed and the previews told.
    QStringList Finish() {
        if (!m_started || m_finished || m_finishing)
            return m_errors;
        m_finishing = true;
        if (m_timer)
            m_timer->stop();
        QElapsedTimer timer;
        timer.start();
        while (Poll()) {
            ProcessMessages();
            QThread::msleep(2);
            if (timer.elapsed() > 2000) {
                WriteTrace(
                    QStringLiteral("While (RunEtat) : boFusionEnCours=%1").arg(BoolToOuiNon(true)));
                timer.restart();
            }
        }
        m_finished = true;
        if (m_timer)
            m_timer->deleteLater(); // perhaps called from its own tick
        m_timer = nullptr;
        TParam& p = Param();
        TRunState& run = RunState();
        WriteTrace(QStringLiteral("Fermeture du thread de fusion"));
        m_thread->Wait();
        run.PagesWritten = m_thread->PagesWritten();
        run.PagesMerged = m_thread->PagesMerged();
        // The last packet is printed before the stop flag goes up, or it would stop after a page.
        TakeReadyPages();
        HandOver(run.PagesWritten);
        WriteTrace(QStringLiteral("Thread fermé"));
        run.StopRequested = true;
        ArchiveFusion(p, run.Folder.Path(), true);
        ProcessMessages(); // the last progress messages, before the window goes
        if (m_progress) {
            m_progress->close();
            m_progress->SetMergeThread({}, {});
        }
        run.Merging = false;
        if (m_progress)
            m_progress->FinThreadFusion(Document(), p.JobId);
        else
            FinishFusion(Document(), p.JobId);
        PreviewsMergeEnded(run.PagesMerged);
        m_errors = m_thread->Errors();
        return m_errors;
    }

private:
    void TakeReadyPages() {
        if (!m_onPage)
            return;
        // Those ready now only: the windows get their messages between two looks.
        QByteArray stream;
        for (int n = m_thread->PagesReady() - m_taken; n > 0 && !RunState().StopRequested; --n) {
            if (!m_thread->TakeReadyPage(stream))
                break;
            m_onPage(m_taken++, stream);
        }
    }

    void HandOver(int written) {
        // However many pages the thread wrote since the last look, they go out packet by packet.
        // Counted before the pages go out: a printer that processes messages cannot get the
        // same packet twice.
        while (m_handed < written) {
            const int first = m_handed;
            const int end = NextPacketEnd(first, written, m_packetSize);
            m_handed = end;
            if (m_onPages)
                m_onPages(first, end - 1);
        }
    }

    int m_packetSize;
    std::function<void(int, int)> m_onPages;
    std::function<void(int, const QByteArray&)> m_onPage;
    std::unique_ptr<TThreadFusion> m_thread;
    QPointer<TFProgress> m_progress;
    QTimer* m_timer = nullptr;
    bool m_started = false, m_finished = false, m_finishing = false;
    int m_handed = 0, m_taken = 0;
    QStringList m_errors;
};

// The whole merge, start to end; returns the merge's errors.
QStringList Merge(int packetSize, const std::function<void(int, int)>& onPages,
                  const std::function<void(int, const QByteArray&)>& onPage = {}) {
    TMergeRun merge(packetSize, onPages, onPage);
    merge.Start();
    return merge.Finish();
}

// The preview (or, editable, the editable preview) over the run's merge folder, shown modally
// and freed.
void ShowPreview(bool editable) {
    TParam& p = Param();
    if (editable) {
        TFApModif* window = CreateForm<TFApModif>(p);
        window->ShowPage(0);
        window->exec();
        delete window;
    } else {
        TFApercu* window = CreateForm<TFApercu>(p);
        window->MontreApercu(0, false);
        window->exec();
        delete window;
    }
}

// A merge whose pages are looked at while it goes on: the window opens once the first packet is
// there; when it closes before the end, the progress window stops the merge.
void MergeAndShow(bool editable, bool hideProgress) {
    TParam& p = Param();
    TMergeRun merge(p.PacketSize, {});
    merge.Start();
    merge.WaitFirstPacket();
    CloseSplash();
    QPointer<TFProgress> progress = ProgressWindow();
    if (hideProgress && progress)
        progress->hide();
    WriteTrace(editable ? QStringLiteral("Affichage de l'aperçu modifiable")
                        : QStringLiteral("Affichage de l'aperçu"));
    ShowPreview(editable);
    merge.Poll();
    merge.StopFromProgressWindow();
    merge.Finish();
}

// Prints one packet; an error is traced and written, the next packets are still printed.
bool PrintPacket(int first, int last) {
    try {
        ImprimePages(first, last, 0);
        return true;
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        WriteTrace(QStringLiteral("Impression Fus %1 - %2 : ").arg(first).arg(last) + text);
        ReportError(text);
        return false;
    }
}

// The designer's merge command: the preview opens on the first packet (a designer merge stops
// there unless the option "Fusionner le document complet" is on).
void DesignerMerge() {
    TParam& p = Param();
    if (RunState().Merging)
        return; // one merge at a time
    p.DirectPrint = false;
    NewMergeFolder();
    if (!HasDisplay()) {
        Merge(p.PacketSize, {});
        return;
    }
    TMergeRun merge(p.PacketSize, {});
    merge.Start();
    merge.WaitFirstPacket(QStringLiteral("TFConception.bt_FusionClick"));
    TFApercu* window = CreateForm<TFApercu>(p);
    window->MontreApercu(0, true);
    delete window;
    merge.Poll();
    merge.StopFromProgressWindow();
    merge.Finish();
}

// The PDF road once the report is open: -1 the report file is missing, -2 engine error.
int PrintToPDF(const QString& path, bool openAfter, bool showEndMessage) {
    WriteTrace(QStringLiteral("Fonction PrintToPDF (") + path + QLatin1Char(')'));
    TParam& p = Param();
    if (!NormalizeReportPath(p, RunState().LibraryFolder)) {
        WriteTrace(QStringLiteral("Le fichier \"") + p.ReportPath +
                   QStringLiteral("\" n'existe pas"));
        if (!p.Silent)
            ShowWarning(p.ReportPath + QStringLiteral(" :\r\nCe fichier n'existe pas !"));
        return -1;
    }
    try {
        WriteTrace(QStringLiteral("Création de l'objet PDF"));
        std::unique_ptr<TPdfPrinter> pdf = CreatePdfPrinter(path);
        pdf->OpenAfter = openAfter;
        WriteTrace(QStringLiteral("Démarrage du document"));
        pdf->BeginDoc();
        WriteTrace(QStringLiteral("Démarrage de la fusion"));
        QString drawError;
        auto draw = [&](const std::function<void()>& step) {
            if (!drawError.isEmpty())
                return;
            try {
                step();
            } catch (const std::exception& e) {
                drawError = QString::fromUtf8(e.what());
                RunState().StopRequested = true;
            }
        };
        // Pages are drawn as they are merged, not a packet later, unless the host follows the
        // packets by their status lines.
        std::function<void(int, const QByteArray&)> eachPage;
        if (!p.StatusLines)
            eachPage = [&](int index, const QByteArray& page) {
                draw([&] { VersPdfPage(*pdf, index, page); });
            };
        const QStringList errors = Merge(
            p.PacketSize, [&](int first, int last) { draw([&] { VersPdf(*pdf, first, last); }); },
            eachPage);
        if (!drawError.isEmpty())
            throw EReportgenError(drawError);
        for (const QString& e : errors)
            WriteTrace(e);
        WriteTrace(QStringLiteral("Fermeture du document"));
        pdf->EndDoc();
        WriteTrace(QStringLiteral("Destruction de l'objet PDF"));
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        WriteTrace(QStringLiteral("Erreur : ") + text);
        ReportError(text); // the file that was there stays: the writer only replaces it at the end
        if (!p.Silent)
            ShowWarning(QStringLiteral("Erreur lors de la création du fichier Acrobat®\r\n(") +
                        text + QLatin1Char(')'));
        return -2;
    }
    if (showEndMessage)
        ShowInfo(QStringLiteral("Le document a été fusionné dans le fichier\r\n") + path);
    return 0;
}

int CatalogueSize(const QString& path) {
    return int(QFileInfo(path).size() / 6);
}

QString HostPathOf(const QString& path) {
    return HostPath(path);
}

} // namespace

// ---------------------------------------------------------------------------------------------

void LibraryLoad() {
    InitReportgenUnit();
    // Created now so that they outlive the unload at process exit.
    (void)GlobalObjects();
    (void)RunState();
    (void)TStatusOutput::Instance();
    (void)LibraryWindows();
    WriteTrace(QStringLiteral("Création des fenêtres."));
    WriteTrace(QStringLiteral("    FMain"));
    WriteTrace(QStringLiteral("    FInvis"));
    WriteTrace(QStringLiteral("    FProgress"));
    ProgressWindow();
    TStatusOutput::Instance().SetBoxHandler([](int kind, const QString& text) {
        dialogs::MessageDlg(text, kind == 0 ? dialogs::mtWarning : dialogs::mtInformation,
                            dialogs::MsgDlgButtons{dialogs::mbOK});
    });
    SetTroubleshootingMailer([](const QString& subject, const QString& body, const QString& file,
                                const QString& toAddress, const QString& toName) {
        return SendFileByMail(subject, body, file, toAddress, toName);
    });
    SetBarCodeDrawer([](QPainter& painter, const QRect& rect, int type, const QString& value) {
        try {
            const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
            DrawBarCode(painter, rect, type, value, dpi);
        } catch (const std::exception& e) {
            ReportError(QString::fromUtf8(e.what()));
        }
    });
    WriteTrace(QStringLiteral("reportgen chargé."));
}

void LibraryUnload() {
    WriteTrace(QStringLiteral("LibExit"));
    WriteTrace(QStringLiteral("DoFinalization"));
    RunState().CloseOpenJob();
    SetTroubleshootingMailer({});
    ResetGlobalObjects();
    WriteTrace(QStringLiteral("Free des fenêtres"));
    // Widgets can only go while the application object still exists; at process exit it is
    // already gone and the windows go with the process.
    if (QCoreApplication::instance()) {
        delete LibraryWindows().splash.data();
        delete LibraryWindows().progress.data();
    }
    WriteTrace(QStringLiteral("restore exit procedure chain"));
    WriteTrace(QStringLiteral("------------------------------------------"));
    DoneReportgenUnit();
}

int RunEtat(TRunEtatArgs& a) {
    WriteTrace(QStringLiteral("Fonction RunEtat"));
    if (a.Merge != 0 && !CanDraw())
        return -1;
    WriteTrace(QStringLiteral("Silent ") + BoolToOuiNon(Param().Silent));
    ProcessMessages();
    RunState().PagesPrinted = false;
    WriteTrace(QStringLiteral("Définition du répertoire de l'application"));
    ComputeLibraryFolder();
    WriteTrace(QStringLiteral("Répertoire : ") + RunState().LibraryFolder);
    WriteTrace(QStringLiteral("Initialisation des paramètres"));
    TParam& p = Param();
    p.ParseExtra(a.Extra);
    ApplyRunSettings();
    p.PdfMode = false;
    p.HostWindow = a.HostWindow;
    p.ReportPath = a.ReportPath;
    p.Printer = a.Printer.trimmed();
    p.Tray = a.Tray.trimmed();
    p.Copies = a.Copies;
    p.ReservedFlag = a.Reserved;
    p.Merge = a.Merge;
    p.Preview = a.Preview;
    p.DirectPrint = a.DirectPrint && !a.Preview;
    p.OwnerCode = a.OwnerCode.left(5);

    TPrintersInfo& printers = GlobalObjects().PrintersInfo();
    if (printers.IsEmpty() && p.Merge != 0 && p.DirectPrint && !p.MergeOnly) {
        ShowWarning(QStringLiteral("Aucune imprimante n'est définie sur ce poste !"));
        EndRun();
        return -1;
    }
    // The designer opens on a workstation without a printer; a run that prints still refuses.
    // The previews too: their print commands warn that there is no printer.
    const bool designNoPrinter =
        printers.IsEmpty() && (p.Merge == 0 || (!p.DirectPrint && !p.MergeOnly));
    if (!designNoPrinter && !CheckPrinterAndTray(p, !p.MergeOnly && p.Merge != 0)) {
        ShowWarning(QStringLiteral("%1 (%2) %3")
                        .arg(QStringLiteral("L'imprimante demandée"), p.Printer,
                             QStringLiteral("n'existe pas.")));
        p.Printer.clear();
        p.Tray.clear();
        EndRun();
        return -1;
    }
    WriteTrace(QStringLiteral("Paramètres initialisés"));
    WriteTrace(QStringLiteral("Nombre de copies : %1").arg(p.Copies));
    p.HostData = a.HostData;
    if (a.Splash)
        ShowSplash(a.HostWindow, 2000);
    WriteTrace(QStringLiteral("Initilisations globales"));
    ClearObjetConditions();
    WriteTrace(QStringLiteral("Initilisations globales OK"));
    WriteTrace(QStringLiteral("Chargement des options"));
    LoadOptions(RunState().LibraryFolder);
    WriteTrace(QStringLiteral("Chargement des options OK"));

    WriteTrace(QStringLiteral("Ouverture de l'état"));
    if (!OpenReport(true)) {
        WriteTrace(QStringLiteral("Impossible d'ouvrir l'état"));
        ShowWarning(QStringLiteral("Impossible d'ouvrir le fichier\r\n") + p.ReportPath +
                    QLatin1Char('.'));
        EndRun();
        return 0;
    }
    WriteTrace(QStringLiteral("Création de la liste de champs"));
    ParseReportData(ReportData(), p.HostData, p.ReportPath, Document().Header.GlobalList);
    WriteTrace(QStringLiteral("Liste de champs créée"));
    WriteTrace(QStringLiteral("Etat ouvert"));
    NewMergeFolder();

    int result = 0;
    if (p.Merge != 0) {
        WriteTrace(QStringLiteral("Validation du nom de fichier"));
        if (!NormalizeReportPath(p, RunState().LibraryFolder)) {
            ShowWarning(p.ReportPath + QStringLiteral(" :\r\nCe fichier n'existe pas !"));
            EndRun();
            return 0;
        }
        WriteTrace(QStringLiteral("Démarrage de la fusion"));
        WriteTrace(QStringLiteral("Fusion : gParam.JobID=%1 ; boImpressionDirecte=%2")
                       .arg(p.JobId, BoolToOuiNon(false)));
        if (!p.JobId.isEmpty())
            WriteJobStatus(QStringLiteral("print"), QStringLiteral("start"), p.JobId);
        const bool print = p.DirectPrint && !p.MergeOnly;
        if (print)
            InitPrinter(p);
        if (!p.MergeOnly && !print && HasDisplay()) {
            MergeAndShow(!p.Preview, true);
        } else {
            Merge(p.PacketSize, [&](int first, int last) {
                if (print)
                    PrintPacket(first, last);
            });
        }
    } else {
        CloseSplash();
        WriteTrace(QStringLiteral("Passage en conception"));
        // A report that could not be read opens as a new one.
        if (Document().Pages.empty())
            Document().NewReport(p);
        RunDesigner(false, [] { DesignerMerge(); });
    }
    a.ReportPath = p.ReportPath;
    if (RunState().PagesPrinted)
        result = 1;
    EndRun();
    return result;
}

int RunWiz(quintptr hostWindow, QString& reportPath, bool splash, const QString& ownerCode,
           const QString& printer, const QString& tray, const QString& hostData,
           const QString& extra) {
    RunState().PagesPrinted = false;
    ComputeLibraryFolder();
    TParam& p = Param();
    p.PdfMode = false;
    p.HostWindow = hostWindow;
    p.ReportPath = reportPath.trimmed();
    p.Printer = printer.trimmed();
    p.Tray = tray.trimmed();
    if (!GlobalObjects().PrintersInfo().IsEmpty() && !CheckPrinterAndTray(p, false)) {
        p.Printer.clear();
        p.Tray.clear();
        return 0;
    }
    p.Merge = 0;
    p.Preview = false;
    p.DirectPrint = false;
    p.OwnerCode = ownerCode.left(5);
    p.PacketSize = 10;
    p.WizardLines = extra;
    p.ParseExtra(extra);
    ApplyRunSettings();
    if (splash)
        ShowSplash(hostWindow, 2000);
    ClearObjetConditions();
    LoadOptions(RunState().LibraryFolder);
    ParseReportData(ReportData(), hostData, p.ReportPath, QString());
    OpenReport(false);
    CloseSplash();
    RunDesigner(true, [] { DesignerMerge(); });
    reportPath = p.ReportPath;
    const int result = RunState().PagesPrinted ? 1 : 0;
    EndRun();
    return result;
}

int CreePDF(quintptr hostWindow, const QString& reportPath, const QString& pdfPath, bool splash,
            bool openAfter, const QString& hostData, const QString& extra) {
    if (!CanDraw())
        return -2;
    TParam& p = Param();
    p.ParseExtra(extra);
    ApplyRunSettings();
    p.Merge = 1;
    p.HostWindow = hostWindow;
    p.ReportPath = reportPath;
    WriteTrace(QStringLiteral("Document : ") + reportPath);
    p.PacketSize = 20;
    p.OpenPdfAfter = openAfter;
    p.PdfMode = true;
    if (p.StatusLines) {
        p.PacketSize = 2000;
        WriteTrace(QStringLiteral("Force PagesParPaquet"));
    }
    WriteTrace(QStringLiteral("Création de PDF : démarrage"));
    ComputeLibraryFolder();
    WriteTrace(QStringLiteral("Répertoire courant : ") + RunState().LibraryFolder);
    p.HostData = hostData;
    if (splash) {
        ShowSplash(hostWindow, 2500);
        CloseSplash();
    }
    WriteTrace(QStringLiteral("Initialisation des paramètres"));

    const QString path = HostPathOf(pdfPath);
    WriteTrace(QStringLiteral("Verification de l'existance du répertoire de sortie du PDF: ") +
               path);
    const int separator = path.lastIndexOf(QLatin1Char('/'));
    QString folder = separator < 0 ? QString() : path.left(separator);
    if (separator == 0)
        folder = QStringLiteral("/");
    if (folder.isEmpty()) {
        ShowWarning(QStringLiteral("Le répertoire de création du fichier PDF n'est pas indiqué."));
        EndRun();
        WriteTrace(QStringLiteral("Sortie prématurée"));
        return -1;
    }
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        ShowWarning(QStringLiteral("Le répertoire de création du fichier PDF n'existe pas."));
        EndRun();
        WriteTrace(QStringLiteral("Sortie prématurée"));
        return -1;
    }
    NewMergeFolder();
    ClearObjetConditions();
    LoadOptions(RunState().LibraryFolder);
    WriteTrace(QStringLiteral("Ouverture de l'état"));
    if (!OpenReport(true)) {
        const QString text =
            QStringLiteral("Impossible d'ouvrir le fichier - ") + p.ReportPath + QLatin1Char('.');
        ReportError(text);
        WriteTrace(text);
        EndRun();
        WriteTrace(QStringLiteral("Sortie prématurée"));
        return -2;
    }
    WriteTrace(QStringLiteral("Création de la liste de champs"));
    ParseReportData(ReportData(), p.HostData, p.ReportPath, Document().Header.GlobalList);
    // A host that follows the run by its status lines, traced, gets what the run used beside
    // the PDF, zipped, without a question.
    if (p.StatusLines && TraceOn())
        BuildTroubleshootingFiles(p, ReportData(), folder, true, RunState().LibraryFolder);
    WriteTrace(QStringLiteral("Création du PDF"));
    const int result = PrintToPDF(path, openAfter, !p.HidePdfCreated);
    WriteTrace(result != 0 ? QStringLiteral("Erreur de création du PDF")
                           : QStringLiteral("PDF créé ") + path);
    EndRun();
    return result;
}

int OuvreFus(quintptr hostWindow, const QString& catalogue, bool editable) {
    const QString path = HostPathOf(catalogue);
    if (!QFileInfo(path).isFile())
        return -1;
    ClearObjetConditions();
    TRunState& run = RunState();
    run.Folder.SetPath(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    WriteTrace(QStringLiteral("OuvreFus chRepFusion = ") + run.Folder.Path());
    run.PagesWritten = run.PagesMerged = CatalogueSize(path);
    TParam& p = Param();
    p.PdfMode = false;
    p.Printer.clear();
    p.Tray.clear();
    // Without any printer the document still shows; its print commands say why they cannot.
    if (!GlobalObjects().PrintersInfo().IsEmpty() && !CheckPrinterAndTray(p, true)) {
        p.Printer.clear();
        p.Tray.clear();
        return -1;
    }
    p.Copies = 1;
    p.ReservedFlag = true;
    p.HostWindow = hostWindow;
    if (HasDisplay())
        ShowPreview(editable);
    EndRun();
    return 0;
}

int ImprimeFus(const QString& catalogue, const QString& printer, const QString& tray, int copies,
               const QString& lines) {
    if (!CanDraw())
        return -2;
    const QString path = HostPathOf(catalogue);
    if (!QFileInfo(path).isFile()) {
        ReportError(QStringLiteral("File ") + catalogue + QStringLiteral("not exists"));
        return -2;
    }
    TRunState& run = RunState();
    run.Folder.SetPath(QFileInfo(path).absolutePath() + QLatin1Char('/'));
    WriteTrace(QStringLiteral("ImprimeFus chRepFusion = ") + run.Folder.Path());
    const int count = CatalogueSize(path);
    run.PagesWritten = run.PagesMerged = count;
    TParam& p = Param();
    p.PdfMode = false;
    p.Printer = printer.trimmed();
    p.Tray = tray.trimmed();
    if (!CheckPrinterAndTray(p, true)) {
        p.Printer.clear();
        p.Tray.clear();
        return -1;
    }
    p.Copies = copies;
    p.ReservedFlag = true;
    int packet = 0;
    for (const QString& line : lines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1);
        if (key.compare(QLatin1String("PagesParFichier"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            packet = value.trimmed().toInt(&ok);
            if (!ok)
                packet = 0;
            if (packet < 0)
                packet = 10;
        } else if (key.compare(QLatin1String("Spool"), Qt::CaseInsensitive) == 0) {
            p.SpoolTitle = value;
        } else if (key.compare(QLatin1String("Pages"), Qt::CaseInsensitive) == 0) {
            p.PageList = ParsePageList(value);
        }
    }
    InitPrinter(p);
    int first = 0, last = count - 1;
    if (!p.PageList.isEmpty()) {
        first = p.PageList.first() - 1;
        last = qMin(count - 1, p.PageList.last() - 1);
    }
    if (packet <= 0)
        packet = qMax(1, count);
    bool failed = false;
    run.StopRequested = false;
    TFProgress* progress = ProgressWindow();
    QMetaObject::Connection stopLink;
    if (progress) {
        progress->StartPrint(first, last);
        // STOP also ends the packet being printed after its current page.
        stopLink = QObject::connect(progress->StopButton(), &QPushButton::clicked, progress,
                                    [&run] { run.StopRequested = true; });
    }
    auto stopped = [&] { return run.StopRequested || (progress && progress->StopRequested()); };
    for (int page = first; page <= last && !stopped(); page += packet) {
        const int end = qMin(page + packet, count) - 1;
        failed |= !PrintPacket(page, end);
        if (progress)
            progress->PrintedPage(qMin(end, last));
    }
    if (progress) {
        QObject::disconnect(stopLink);
        progress->EndPrint();
    }
    // A packet that could not be printed is a failure, not a success.
    return failed ? -1 : 0;
}

// ---------------------------------------------------------------------------------------------

int InfosEtat(const QString& path, QString& version, QString& owner) {
    TParam& p = Param();
    p.ReportPath = HostPathOf(path);
    if (!QFileInfo(p.ReportPath).isFile())
        return 0;
    Document().ClearReport();
    if (!OuvreETA(Document(), p.ReportPath, p))
        return 0;
    version = Document().Header.Signature.trimmed();
    owner = rtl::fromCp1252(Document().Header.OwnerCode).left(8).trimmed();
    Document().ClearReport();
    return 1;
}

int ConvertEta(const QString& path, const QString* owner) {
    TParam& p = Param();
    p.ReportPath = HostPathOf(path);
    const QString file = p.ReportPath;
    QFileInfo info(file);
    if (!info.isFile())
        return 0;
    const QDateTime accessed = info.lastRead(), modified = info.lastModified();
    Document().ClearReport();
    if (!OuvreETA(Document(), file, p))
        return 0;
    p.BackupFile();
    if (owner)
        Document().Header.OwnerCode = rtl::toCp1252(*owner).left(8);
    const bool saved = SauveETA(Document(), file, p);
    Document().ClearReport();
    if (!saved)
        return 0;
    QFile f(file);
    if (f.open(QIODevice::ReadWrite)) {
        f.setFileTime(accessed, QFileDevice::FileAccessTime);
        f.setFileTime(modified, QFileDevice::FileModificationTime);
    }
    return 1;
}

int GetInfos(const QString& path, QString& text) {
    QByteArray header;
    int layout = 0;
    if (!ReadHeader(HostPathOf(path), header, layout))
        return -1;
    const TEntete h = DecodeHeader(header);
    auto date = [](double days) {
        const QDateTime t =
            QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(days * 86400000.0 + 0.5));
        return std::make_pair(t.toString(QStringLiteral("yyyyMMdd")),
                              t.toString(QStringLiteral("hhmm")));
    };
    const auto created = date(h.CreationTime), saved = date(h.SaveTime);
    text = QStringLiteral("DCreation=") + created.first + QStringLiteral("\r\nHCreation=") +
           created.second + QStringLiteral("\r\nDModif=") + saved.first +
           QStringLiteral("\r\nHModif=") + saved.second + QStringLiteral("\r\nTitre=") + h.Title +
           QStringLiteral("\r\nAuteur=") + h.Author + QStringLiteral("\r\nVersion=") + h.Version +
           QStringLiteral("\r\nComment=") + h.Comment + QStringLiteral("\r\n");
    return int(text.size());
}

int SetInfos(const QString& path, const QString& lines) {
    return WriteHeaderInfos(HostPathOf(path), lines) ? 1 : 0;
}

void SetDroits(const QString& rights) {
    Param().SetDroits(rights);
}

int ModifChamps(const QString& pathOrMask, const QString& renames) {
    const QString path = HostPathOf(pathOrMask);
    QStringList files;
    const QFileInfo info(path);
    if (info.isFile()) {
        files << path;
    } else if (info.isDir()) {
        // A folder means its report files: matching only the folder itself would process
        // nothing and still answer that every file succeeded.
        const QDir folder(path);
        for (const QString& name : folder.entryList({QStringLiteral("*.eta")}, QDir::Files))
            files << folder.filePath(name);
    } else {
        const QDir folder = info.absoluteDir();
        for (const QString& name : folder.entryList({info.fileName()}, QDir::Files))
            files << folder.filePath(name);
    }
    bool all = true;
    for (const QString& file : files) {
        TParam& p = Param();
        ClearObjetConditions();
        Document().ClearReport();
        bool ok = OuvreETA(Document(), file, p);
        if (ok) {
            ok = TModNomChamp(renames).Apply(Document());
            ok = SauveETA(Document(), file, p) && ok;
        }
        Document().ClearReport();
        all = all && ok;
    }
    return all ? 1 : 0;
}

void SetExportRTF(const QString& objet, const QString& path) {
    if (!objet.trimmed().isEmpty() && !path.trimmed().isEmpty())
        Param().AddRtfExport(objet.trimmed(), path.trimmed());
}

void ClearExportRTF() {
    Param().ClearRtfExports();
}

void SetDebugInfo(const QString& toName, const QString& toAddress, const QString& subject,
                  const QString& info) {
    if (Globals().Param)
        Param().SetDebugInfo(toName, toAddress, subject, info);
}

} // namespace reportgen
