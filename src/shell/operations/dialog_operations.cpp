/*
 * Shows the native folder picker and message boxes for a page, with the calling window as parent.
 * Each handler blocks in a nested event loop until the user answers, and its return value is the
 * page's answer. Other events, including calls from other pages, are served meanwhile. A title the
 * page leaves out becomes the product name.
 */
#include "operations/platform_operations.h"

#include "app_identity.h"
#include "operations/operation_args.h"
#include "windows/shell_window.h"

#include <QFileDialog>
#include <QMessageBox>

#include <utility>

namespace pellix::shell {

using namespace operation_args;

void PlatformOperations::addDialogOperations() {
    add("dialog|open_folder", {optional("title"), optional("defaultPath")},
        [](ShellWindow& caller, const nlohmann::json& args) {
            // The picker returns an empty string when the user cancels, which the page sees as
            // null.
            const QString folder = QFileDialog::getExistingDirectory(
                &caller, qs(stringArg(args, "title").value_or(kProductName)),
                qs(stringArg(args, "defaultPath").value_or("")));
            return folder.isEmpty() ? ok_null() : CommandResult(folder.toStdString());
        });
    add("dialog|message", {required("message"), optional("title"), optional("kind")},
        [](ShellWindow& caller, const nlohmann::json& args) {
            const std::string kind = stringArg(args, "kind").value_or("info");
            // A kind other than "error" or "warning" gets the information icon and is not refused.
            const auto icon = kind == "error"     ? QMessageBox::Critical
                              : kind == "warning" ? QMessageBox::Warning
                                                  : QMessageBox::Information;
            QMessageBox box(icon, qs(stringArg(args, "title").value_or(kProductName)),
                            qs(text(args, "message")), QMessageBox::Ok, &caller);
            box.setTextFormat(Qt::PlainText);  // the text comes from the page: never markup
            box.exec();
            return ok_null();
        });
    // "ask" answers Yes/No, "confirm" Ok/Cancel; both answer true for the first.
    for (const auto& [op, buttons] :
         {std::pair{"ask", QMessageBox::Yes | QMessageBox::No},
          std::pair{"confirm", QMessageBox::Ok | QMessageBox::Cancel}}) {
        // `buttons` is captured by value, because the handler runs long after the loop has ended.
        add(std::string("dialog|") + op, {required("message"), optional("title")},
            [buttons](ShellWindow& caller, const nlohmann::json& args) {
                QMessageBox box(QMessageBox::Question,
                                qs(stringArg(args, "title").value_or(kProductName)),
                                qs(text(args, "message")), buttons, &caller);
                box.setTextFormat(Qt::PlainText);
                const int chosen = box.exec();
                // Each box has only one of these two buttons, so one test serves both operations.
                // No, Cancel and closing the box all give false.
                return CommandResult(chosen == QMessageBox::Yes || chosen == QMessageBox::Ok);
            });
    }
}

}  // namespace pellix::shell
