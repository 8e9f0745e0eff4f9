// reportrefresh [report file or folder] [owner code]: brings report files up to the report
// library's layout. Without arguments the window gathers the files; with them the run happens
// at once, the window is never shown, and the exit status is 1 when a file failed or the first
// argument names neither a file nor a folder.
#include "UForm1.h"

#include <QApplication>

int main(int argc, char** argv) {
    // Unattended, no window is shown: a machine without a display runs it all the same.
    if (argc > 1 && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    reportrefresh::TForm1 form(arguments);
    if (!arguments.isEmpty())
        return form.ExitCode();
    form.show();
    return app.exec();
}
