// Qt's own dialog texts follow the user's language: started as on a Czech desktop (LANG=cs_CZ.UTF-8), the
// program's start-up makes the buttons and labels of Qt's dialogs Czech. A process of its own, since the
// locale is read from the environment once.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <ostream>

#include "platform/TApplication.h"

// Readable texts in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

QString cancelText() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
    return box.button(QMessageBox::Cancel)->text();
}

QString fileNameLabel() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("fileNameLabel"));
    return label ? label->text() : QString();
}

TEST(Translations, QtDialogsSpeakCzechOnACzechDesktop) {
    EXPECT_EQ(cancelText(), QStringLiteral("Zrušit"));
    EXPECT_EQ(fileNameLabel(), QStringLiteral("Název &souboru:"));
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A Czech desktop's environment: LANG names the language, nothing overrides it.
    qputenv("LANG", "cs_CZ.UTF-8");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"}) qunsetenv(name);
    trovanka::TApplication application(argc, argv);
    // Qt's texts are English until the program's start-up has loaded their translation.
    if (cancelText() != QStringLiteral("Cancel")) {
        ADD_FAILURE() << "Qt's dialog texts are translated before the start-up: "
                      << cancelText().toStdString();
    }
    application.Initialize();
    return RUN_ALL_TESTS();
}
