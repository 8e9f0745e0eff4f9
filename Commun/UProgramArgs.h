#pragma once
// What a program does with its command line before anything else: "--help" (also "-h", "-?",
// "/?") prints its French usage on standard output; a missing or unknown argument is refused
// on standard error with the usage, and the program ends with a non-zero status. Read from
// argv, so that the usage needs no display. When no one is at the screen (the offscreen or
// minimal platform), the texts of the boxes the program shows also go to standard error.

#include <QString>
#include <QStringList>

namespace commun {

// Status of a program that refused its arguments.
inline constexpr int UsageExitCode = 2;

// The arguments as given, the program's path left out.
QStringList ProgramArguments(int argc, char** argv);

bool IsHelpOption(const QString& argument);
bool AsksForHelp(const QStringList& arguments);

// The first argument that looks like an option ("-x", "--x") and is not one of the known
// prefixes (compared ignoring case), or empty.
QString UnknownOption(const QStringList& arguments, const QStringList& knownPrefixes = {});

void PrintUsage(const QString& usage); // standard output
void PrintError(const QString& text);  // standard error, one line added

// "--help": prints the usage and gives 0; an unknown option: prints it with the usage on
// standard error and gives UsageExitCode. Otherwise -1: the program goes on.
int CheckProgramArguments(const QStringList& arguments, const QString& usage,
                          const QStringList& knownPrefixes = {}, bool refuseOptions = true);

// True when boxes cannot be seen: no QApplication, or the offscreen or minimal platform.
bool NoOneAtScreen();

// From now on every message box's text is also written on standard error. While no one is at
// the screen the box is answered by its default button; otherwise it is shown as before.
void EchoBoxesOnStderr();

} // namespace commun
