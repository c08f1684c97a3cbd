// tamberlow: the desktop program. Qt widgets over the same core as the terminal program; the process
// ends through Ui::quit without waiting for a worker that may still be running.
#include "app/settings_store.h"
#include "qt/desktop_program.h"
#include "qt/qsettings_store.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        fputs(u8"tamberlow: 没有图形显示（DISPLAY 未设置）；请在桌面中运行，或用 xvfb-run scripts/run。\n",
              stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // Qt's own texts (the file dialogs' buttons and questions) in Chinese, where the translation is
    // installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    static QSettingsStore settings;
    settings_install_store(&settings);
    desktop_program_init();
    DesktopProgram program{};
    if (!desktop_program_open(program)) std::quick_exit(-1);
    int code = desktop_program_run(program);
    // Settings are written by the close command already; a worker that is still stopping is not
    // waited for, and nothing is torn down under it.
    fflush(stdout);
    std::quick_exit(code);
}
