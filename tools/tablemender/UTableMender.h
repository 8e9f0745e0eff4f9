#pragma once
// tablemender's frame: the choice of the command from the command line, the status window shown
// while it runs, the end text for a second.

#include <QString>
#include <functional>

namespace tablemender {

class TForm1;

enum class TCommand { None, Attribute, StoredQuery, Statement, Compaction };

// The command of a command line, and the argument text that follows its word and separator.
TCommand ChooseCommand(const QString& commandLine, QString& arguments);

struct TMenderOptions {
    int EndWaitMs = 1000;
    std::function<void(TForm1&)> OnEnd; // the window as the end text shows (screenshots, tests)
};

// Runs one command; the process's exit code: 0, or 1 for an unknown command or one whose
// error was shown.
int RunTableMender(const QString& commandLine, const TMenderOptions& options = {});

} // namespace tablemender
