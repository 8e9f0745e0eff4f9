/*
 * Sorts the command line into a command and its argument text, then carries the command out under
 * a status window. ChooseCommand does the sorting; RunTableMender passes the arguments to
 * RebuildTable, StoreQuery, ExecuteStatement or CompactBase on the calling thread, so the window
 * depends on the events pumped along the way. The outcome is not taken from the commands' return
 * values: a shared failure flag is cleared before the run and read as the exit code after it.
 */
#include "UTableMender.h"

#include "UCommandText.h"
#include "UCommands.h"
#include "UForm1.h"
#include "UMenderBase.h"
#include "URebuild.h"

#include <QApplication>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>

namespace tablemender {

TCommand ChooseCommand(const QString& commandLine, QString& arguments) {
    const TAttributeCommand parts = ReadAttributeCommand(commandLine);
    if (parts.Part(1) == QLatin1String("ATTRIBUT")) {
        arguments = commandLine;
        return TCommand::Attribute;
    }
    // Only the first letters are compared: the arguments start one separator further.
    const QString word = parts.Normalised.toUpper();
    // A prefix is enough to match, and the cut is made in the raw line so that the arguments keep
    // their case: "SQLITE a@b" matches "SQL", and mid(4) leaves "TE a@b".
    const std::tuple<const char*, int, TCommand> words[] = {
        {"SQL", 3, TCommand::StoredQuery},
        {"EXECUTE", 7, TCommand::Statement},
        {"COMPRESSE", 9, TCommand::Compaction}};
    for (const auto& [text, length, command] : words)
        if (word.left(length) == QLatin1String(text)) {
            arguments = commandLine.mid(length + 1);
            return command;
        }
    arguments.clear();
    return TCommand::None;
}

int RunTableMender(const QString& commandLine, const TMenderOptions& options) {
    QString arguments;
    const TCommand command = ChooseCommand(commandLine, arguments);
    // The flag outlives a run: without this, a second call in the same process would return the
    // failure of the first.
    ResetCommandFailed();
    if (command == TCommand::None) {
        ShowError(QStringLiteral("Paramètre attendu= ATTRIBUT ,SQL,EXECUTE,COMPRESSE"));
        return 1;
    }
    TForm1 form;
    form.show();
    // Off screen there is no stacking order, and the platform would say so on standard error
    // at every run from a script.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        form.raise();
    QApplication::processEvents();
    bool endAtOnce = false;
    switch (command) {
    case TCommand::Attribute: {
        TRebuildUi ui;
        ui.SetStep = [&form](const QString& t) { form.SetStep(t); };
        ui.ProcessMessages = [] { QApplication::processEvents(); };
        endAtOnce = RebuildTable(ReadAttributeCommand(arguments), ui) == TRebuildEnd::EndAtOnce;
        QApplication::processEvents();
        break;
    }
    case TCommand::StoredQuery:
        StoreQuery(arguments);
        break;
    case TCommand::Statement:
        ExecuteStatement(arguments);
        break;
    case TCommand::Compaction:
        CompactBase(arguments);
        break;
    case TCommand::None:
        break;
    }
    // Leaves before the end text, OnEnd and the wait; the exit code still follows the flag.
    if (endAtOnce)
        return CommandFailed() ? 1 : 0;
    form.SetStep(command == TCommand::Compaction ? QStringLiteral("fin de COmpactage")
                                                 : QStringLiteral("fin de la Modification"));
    if (options.OnEnd)
        options.OnEnd(form);
    QElapsedTimer wait;
    wait.start();
    while (wait.elapsed() < options.EndWaitMs) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return CommandFailed() ? 1 : 0;
}

} // namespace tablemender
