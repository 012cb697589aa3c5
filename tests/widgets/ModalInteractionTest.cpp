/*
 * Tests modal interaction in two ways. TScriptedAnswerer, while in scope, answers message boxes,
 * file, colour and font dialogs and modal forms from queued replies and logs every request. The
 * real Qt modal loops are driven by TLoopScript, whose When steps each pair a condition with an
 * action to run once it holds. Further tests check, through CentredOn, that real boxes and dialogs
 * open centred on the right window, and that an exception from a handler is shown as an error box.
 * Tests that make forms with Application->CreateForm call DestroyForms at their end.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QPushButton>
#include <QScreen>

#include "WidgetTestSupport.h"
#include "common/LoopScript.h"
#include "common/WindowFit.h"
#include "common/WindowLanding.h"

namespace {

TEST(ScriptedMessagesTest, QuestionsTakeTheQueuedRepliesAndEveryBoxIsLogged) {
    TScriptedAnswerer answers;
    answers.Reply(mrYes);
    answers.Reply(mrNo);
    // Queued replies are used in order: this question takes mrYes, ShowMessage takes none, and the
    // MessageBox takes mrNo, which comes back as IDNO.
    EXPECT_EQ(MessageDlg("終了してもよろしいですか?", mtConfirmation, mbYesNo), mrYes);
    ShowMessage("ファイルを出力しました"); // OK alone takes no reply
    EXPECT_EQ(Application->MessageBox("すべてを初期化します。よろしいですか？", "Palvenor",
                                      MB_YESNO | MB_ICONWARNING),
              IDNO);
    // Both replies were used and no box went without one.
    EXPECT_EQ(answers.Pending(), 0);
    EXPECT_EQ(answers.Unscripted(), 0);

    const std::vector<TMessageRequest> shown = answers.Messages();
    ASSERT_EQ(shown.size(), 3u);
    // MessageDlg supplies a caption for a confirmation. MessageBox keeps its own caption, and
    // MB_ICONWARNING becomes mtWarning.
    EXPECT_EQ(shown[0].Caption, "確認");
    EXPECT_EQ(shown[0].Buttons, mbYesNo);
    EXPECT_EQ(shown[1].Text, "ファイルを出力しました");
    EXPECT_EQ(shown[1].Buttons, mbOK);
    EXPECT_EQ(shown[2].Caption, "Palvenor");
    EXPECT_EQ(shown[2].Type, mtWarning);
}

TEST(ScriptedMessagesTest, AnUnansweredQuestionIsDeclinedAndCounted) {
    TScriptedAnswerer answers;
    // With no reply queued, a Yes/No question gets mrNo and one with Cancel gets mrCancel. Each
    // counts as unscripted.
    EXPECT_EQ(MessageDlg("このスコアをすべて削除してもいいですか？", mtWarning, mbYesNo), mrNo);
    EXPECT_EQ(MessageDlg("?", mtConfirmation, mbYesNoCancel), mrCancel);
    EXPECT_EQ(answers.Unscripted(), 2);
}

TEST(ScriptedMessagesTest, TheAnswererIsRemovedWithItsScope) {
    TModalAnswerer* before = &ModalAnswerer();
    {
        TScriptedAnswerer answers;
        // The answerer in scope is the one ModalAnswerer returns. Leaving the scope restores the
        // one before it.
        EXPECT_EQ(&ModalAnswerer(), &answers);
    }
    EXPECT_EQ(&ModalAnswerer(), before);
}

TEST(ScriptedDialogsTest, SaveDialogTakesTheChosenFileAndFilterAndAddsTheExtension) {
    TScriptedAnswerer answers;
    TSaveDialog dialog;
    dialog.Filter = "ｱﾆﾒｰｼｮﾝGIF|*.gif|静止画GIF|*.gif|BMP連番保存|*.bmp|AVI|*.avi";
    dialog.DefaultExt = "gif;bmp;avi";
    dialog.InitialDir = "/tmp/frames";
    dialog.Options = ofOverwritePrompt;
    // The second argument is the filter index. Choosing filter 3 turns "/tmp/a.b/out" into
    // "/tmp/a.b/out.bmp": the extension matches the third filter's pattern, not the third
    // DefaultExt entry, which is avi.
    answers.ChooseFiles({"/tmp/a.b/out"}, 3);
    // This name already has an extension, so nothing is added and its case stays.
    answers.ChooseFiles({"/tmp/clip.GIF"}, 1);
    answers.CancelDialog(ikFileDialog);

    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), "/tmp/a.b/out.bmp"); // a dot in a folder name is no extension
    EXPECT_EQ(dialog.FilterIndex, 3);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), "/tmp/clip.GIF");
    // A cancelled dialog returns false and keeps the last file name.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.GetFileName(), "/tmp/clip.GIF");

    const TInteraction& first = answers.Log().front();
    EXPECT_EQ(first.Kind, ikFileDialog);
    // The log records a save dialog, with the overwrite prompt taken from Options.
    EXPECT_TRUE(first.File.Save);
    EXPECT_TRUE(first.File.OverwritePrompt);
    EXPECT_EQ(first.File.InitialDir, "/tmp/frames");
    EXPECT_EQ(first.File.Filter, dialog.Filter);
}

TEST(ScriptedDialogsTest, OpenDialogListsEveryChosenFileInOrder) {
    TScriptedAnswerer answers;
    TOpenPictureDialog dialog;
    dialog.Filter = "BMP,JPEG (*.bmp;*.jpg)|*.bmp;*.jpg";
    dialog.DefaultExt = "bmp";
    dialog.Options = ofHideReadOnly | ofAllowMultiSelect;
    answers.ChooseFiles({"/p/b.jpg", "/p/a", "/p/c.bmp"});
    ASSERT_TRUE(dialog.Execute());
    // Files keeps the chosen order and adds no extension to "/p/a". GetFileName gives the first of
    // them.
    EXPECT_EQ(dialog.Files(), (std::vector<std::string>{"/p/b.jpg", "/p/a", "/p/c.bmp"}));
    EXPECT_EQ(dialog.GetFileName(), "/p/b.jpg");
    EXPECT_TRUE(answers.Log().front().File.MultiSelect);
}

TEST(ScriptedDialogsTest, ColourAndFontDialogsKeepTheirValuesWhenCancelled) {
    TScriptedAnswerer answers;
    TColorDialog colors;
    colors.Color = clRed;
    colors.CustomColors = {"ColorA=FF8040"};
    answers.ChooseColor(clLime);
    answers.CancelDialog(ikColorDialog);
    ASSERT_TRUE(colors.Execute());
    EXPECT_EQ(colors.Color, clLime);
    EXPECT_FALSE(colors.Execute());
    EXPECT_EQ(colors.Color, clLime);
    // The log holds the colour the dialog opened with, not the one chosen.
    EXPECT_EQ(answers.Log()[0].Color.Color, clRed); // the dialog opened on the colour it held
    EXPECT_EQ(answers.Log()[1].Color.CustomColors, colors.CustomColors);

    TFontDialog fonts;
    fonts.Font.Color = clBlue;
    TFont chosen;
    chosen.Name = "IPAGothic";
    chosen.SetSize(26);
    answers.ChooseFont(chosen);
    ASSERT_TRUE(fonts.Execute());
    EXPECT_EQ(fonts.Font.Name, "IPAGothic");
    EXPECT_EQ(fonts.Font.Size(), 26);
    // The name and size come from the chosen font, while the dialog's colour stays blue.
    EXPECT_EQ(fonts.Font.Color, clBlue);
}

// A small dialog: OK sets its result, CANCEL is its cancel button.
struct TAskForm : TForm {
    // The spin edit accepts 10 to 1000. The tests below type 5 to see it held at 10.
    TSpinEdit Width{this};
    TButton Ok{this};
    TButton Cancel{this};
    int Activations = 0;
    TAskForm() {
        Width.SetMinValue(10);
        Width.SetMaxValue(1000);
        // Ok only sets the modal result, which ends ShowModal. Cancel calls Close and is also the
        // button that Esc clicks.
        Ok.OnClick = [this](TObject*) { SetModalResult(mrOk); };
        Cancel.SetCancel(true);
        Cancel.OnClick = [this](TObject*) { Close(); };
        OnActivate = [this](TObject*) { ++Activations; };
    }
};

TEST(ScriptedFormsTest, TheActionRunsOnTheActiveFormAndItsResultIsReturned) {
    TScriptedAnswerer answers;
    TAskForm dialog;
    dialog.SetCaption("背景新規作成");
    bool sawActiveModalForm = false;
    answers.OnForm([&](TForm& Form) {
        // The action runs only once the dialog is modal, showing and activated exactly once.
        sawActiveModalForm =
            &Form == &dialog && dialog.Modal() && dialog.Showing() && dialog.Activations == 1;
        dialog.Width.SetText("5");
        dialog.Ok.Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_TRUE(sawActiveModalForm);
    // The typed 5 lies below the minimum, so the value is 10.
    EXPECT_EQ(dialog.Width.GetValue(), 10);
    EXPECT_FALSE(dialog.GetVisible());
    EXPECT_FALSE(dialog.Modal());
    EXPECT_EQ(answers.Log().front().FormCaption, "背景新規作成");

    // With no action, the queued result ends the form. A second ShowModal activates it again, so
    // Activations becomes 2.
    answers.OnForm(nullptr, mrCancel); // closed without touching anything
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(dialog.Activations, 2);
}

TEST(ScriptedFormsTest, EscClicksTheEnabledCancelButtonAndDialogsNestInsideTheForm) {
    TScriptedAnswerer answers;
    TAskForm dialog;
    // Of two cancel buttons Esc passes over the disabled one.
    dialog.Cancel.SetEnabled(false);
    TButton other(&dialog);
    other.SetCancel(true);
    int clicks = 0;
    other.OnClick = [&](TObject*) {
        ++clicks;
        dialog.Close();
    };
    TColorDialog colors;
    answers.OnForm([&](TForm&) {
        // A colour dialog run inside the form's action takes the queued clAqua, so nothing is left
        // pending afterwards.
        colors.Execute();
        SendKey(dialog.Widget(), QEvent::KeyPress, Qt::Key_Escape);
    });
    answers.ChooseColor(clAqua);
    // The dialog was closed without a modal result, and ShowModal returns mrCancel.
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(colors.Color, clAqua);
    EXPECT_EQ(answers.Pending(), 0);
}

TEST(ScriptedFormsTest, TheActionReachesAFormWhoseActivationKeepsTheLoopRunning) {
    TScriptedAnswerer answers;
    TForm player;
    TButton close(&player);
    bool stopped = false;
    bool stoppedWhilePlaying = false;
    close.OnClick = [&](TObject*) {
        stopped = true;
        player.Close();
    };
    player.OnActivate = [&](TObject*) {
        // OnActivate runs its own event loop until the close button is clicked. The scripted
        // action still reaches the form meanwhile, so the stop is seen while it plays.
        RunUntil([&] { return stopped; });
        stoppedWhilePlaying = stopped;
    };
    answers.OnForm([&](TForm&) { close.Click(); });
    EXPECT_EQ(player.ShowModal(), mrCancel);
    EXPECT_TRUE(stoppedWhilePlaying);
}

TEST(ScriptedFormsTest, AVisibleFormCannotBeShownModally) {
    TForm form;
    form.Show();
    // A form that is already visible cannot be shown modally.
    EXPECT_THROW(form.ShowModal(), EInvalidOperation);
}

QWidget* ModalWindow() {
    // This is Qt's active modal window, or null when none is open.
    return QApplication::activeModalWidget();
}

TEST(QtDialogsTest, TheRealModalLoopEndsWithTheFormsResult) {
    TAskForm dialog;
    TLoopScript script;
    // The step waits until the form is modal before it clicks Ok inside the real loop.
    script.When([&] { return dialog.Modal(); }, [&] { dialog.Ok.Click(); });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_FALSE(dialog.GetVisible());
}

TEST(QtDialogsTest, TheRealModalLoopAsksOnCloseAgainAfterARefusal) {
    TAskForm dialog;
    int asked = 0;
    dialog.OnClose = [&](TObject*, TCloseAction& Action) {
        // Only the first close is refused.
        if (++asked == 1) Action = caNone;
    };
    TLoopScript script;
    // The second step runs after the refusal, while no modal result is set, and clicks Cancel
    // again. That close is accepted, so OnClose was asked twice.
    script.When([&] { return dialog.Modal(); }, [&] { dialog.Cancel.Click(); })
        .When([&] { return asked == 1 && dialog.GetModalResult() == mrNone; },
              [&] { dialog.Cancel.Click(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
}

// The close box or the window manager's close key on a dialog does what its cancel button
// does; without one the dialog still ends cancelled, and a question box answers No.
TEST(QtDialogsTest, TheWindowManagersCloseIsACancel) {
    TAskForm dialog;
    int cancels = 0;
    dialog.Cancel.OnClick = [&](TObject*) {
        ++cancels;
        dialog.Close();
    };
    {
        TLoopScript script;
        // Closing the window runs the cancel button's OnClick once.
        script.When([&] { return dialog.Modal(); }, [&] { dialog.Widget()->close(); });
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        EXPECT_EQ(cancels, 1);
    }
    dialog.Cancel.Hide();
    {
        TLoopScript script;
        // With the cancel button hidden, closing the window still ends the dialog as mrCancel, and
        // no cancel click is counted.
        script.When([&] { return dialog.Modal(); }, [&] { dialog.Widget()->close(); });
        EXPECT_EQ(dialog.ShowModal(), mrCancel);
        EXPECT_EQ(cancels, 1);
    }
    TLoopScript script;
    script.When(
        [] { return qobject_cast<QMessageBox*>(ModalWindow()) != nullptr && ModalWindow()->isVisible(); },
        [] { ModalWindow()->close(); });
    EXPECT_EQ(MessageDlg("このスコアをすべて削除してもいいですか？", mtWarning, mbYesNo), mrNo);
}

TEST(QtDialogsTest, TheRealMessageBoxReturnsTheButtonPressed) {
    TLoopScript script;
    script.When([] { return qobject_cast<QMessageBox*>(ModalWindow()) != nullptr; },
                [] {
                    auto* box = qobject_cast<QMessageBox*>(ModalWindow());
                    EXPECT_EQ(box->text(), QStringLiteral("終了してもいいですか ?"));
                    // Qt's own buttons speak the programs' language.
                    EXPECT_TRUE(box->button(QMessageBox::Yes)->text().startsWith(QStringLiteral("はい")));
                    EXPECT_TRUE(box->button(QMessageBox::No)->text().startsWith(QStringLiteral("いいえ")));
                    // Pressing Yes returns mrYes.
                    box->button(QMessageBox::Yes)->click();
                });
    EXPECT_EQ(MessageDlg("終了してもいいですか ?", mtConfirmation, mbYesNo), mrYes);
}

// The window manager may have given the focus elsewhere: the box still belongs to the program.
// A box lays itself out again when it changes (a style, a screen); it stays where it opened.
TEST(QtDialogsTest, AMessageBoxOpensCentredOnTheProgramsWindowAndStaysThere) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(60, 40, 408, 327);
    ShowAndActivate(*main);
    // With no active window, the box still opens centred on the main form.
    QApplication::setActiveWindow(nullptr);
    TLoopScript script;
    script.When(
        [] { return qobject_cast<QMessageBox*>(ModalWindow()) != nullptr && ModalWindow()->isVisible(); },
        [&] {
            auto* box = qobject_cast<QMessageBox*>(ModalWindow());
            EXPECT_TRUE(CentredOn(*box, *main->Widget()));
            // The box is checked again after a layout request, which must not move it.
            QEvent layout(QEvent::LayoutRequest);
            QApplication::sendEvent(box, &layout);
            EXPECT_TRUE(CentredOn(*box, *main->Widget()));
            box->button(QMessageBox::Ok)->click();
        });
    Application->MessageBox("保存しました", "メッセージボックスのタイトル", MB_OK);
    Application->DestroyForms();
}

// A box shown while a window opens belongs to that window, also where that window could not
// open centred on its own owner (here: the main window in a corner of the screen).
TEST(QtDialogsTest, AMessageBoxFromAWindowThatOpensCentresOnThatWindow) {
    TForm* main = nullptr;
    TForm* dialog = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(dialog);
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The main form sits in the screen's bottom-right corner, so the dialog does not open centred
    // on it.
    main->SetBounds(room.right() + 1 - 408, room.bottom() + 1 - 327, 408, 327);
    ShowAndActivate(*main);
    dialog->SetCaption("テスト表示");
    dialog->SetClientWidth(500);
    dialog->SetClientHeight(400);
    dialog->OnActivate = [](TObject*) { ShowMessage("データがありません"); };
    TLoopScript script;
    script.When(
        [] { return qobject_cast<QMessageBox*>(ModalWindow()) != nullptr && ModalWindow()->isVisible(); },
        [&] {
            auto* box = qobject_cast<QMessageBox*>(ModalWindow());
            // The box shown from the dialog's OnActivate is centred on the dialog, not on the main
            // form.
            EXPECT_TRUE(CentredOn(*box, *dialog->Widget()));
            EXPECT_FALSE(CentredOn(*dialog->Widget(), *main->Widget()));
            box->button(QMessageBox::Ok)->click();
            // Setting the modal result ends the dialog's ShowModal once the box is closed.
            dialog->SetModalResult(mrOk);
        });
    dialog->ShowModal();
    Application->DestroyForms();
}

// Qt's own dialogs are placed as the programs' windows are.
TEST(QtDialogsTest, TheFileColourAndFontDialogsOpenCentredOnTheProgramsWindow) {
    TForm* main = nullptr;
    Application->CreateForm(main);
    main->SetBounds(150, 150, 408, 327);
    ShowAndActivate(*main);
    TLoopScript script;
    // There is one step per dialog. Each rejects the dialog, so every Execute returns false.
    for (int i = 0; i < 3; ++i)
        script.When(
            [] { return qobject_cast<QDialog*>(ModalWindow()) != nullptr && ModalWindow()->isVisible(); },
            [&] {
                EXPECT_TRUE(CentredOn(*ModalWindow(), *main->Widget()));
                qobject_cast<QDialog*>(ModalWindow())->reject();
            });
    TOpenDialog files;
    TColorDialog colours;
    TFontDialog fonts;
    EXPECT_FALSE(files.Execute());
    EXPECT_FALSE(colours.Execute());
    EXPECT_FALSE(fonts.Execute());
    Application->DestroyForms();
}

// The shortest messages under the captions the programs' boxes carry.
TEST(QtDialogsTest, MessageBoxesShowTheirTitlesWhole) {
    for (const char* caption : {"palvenor", "Sorbelset", "corvanta", "確認", "警告", "エラー", "情報"}) {
        TMessageRequest request;
        request.Caption = caption;
        request.Text = "OK";
        request.Buttons = mbOK;
        TMessageBoxWindow box(request, nullptr);
        // No text in the box may be clipped, with any of these captions and the shortest text.
        EXPECT_EQ(ClippedTexts(box), std::vector<std::string>{}) << caption;
    }
}

TEST(QtDialogsTest, TheRealFileDialogShowsTheFiltersAndReportsTheChoice) {
    QTemporaryDir folder;
    TSaveDialog dialog;
    dialog.Filter = "GIF|*.gif|BMP(連番/全画面)|*.bmp";
    dialog.FilterIndex = 2;
    dialog.DefaultExt = "gif";
    dialog.InitialDir = folder.path().toStdString();
    QStringList shownFilters;
    QString cancelText;
    TLoopScript script;
    script.When(
        [] { return qobject_cast<QFileDialog*>(ModalWindow()) != nullptr; },
        [&] {
            auto* files = qobject_cast<QFileDialog*>(ModalWindow());
            shownFilters = files->nameFilters();
            const auto* buttons = files->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            cancelText = buttons->button(QDialogButtonBox::Cancel)->text();
            // The name is typed without an extension, and filter 2 adds ".bmp" although DefaultExt
            // is gif.
            files->findChild<QLineEdit*>("fileNameEdit")->setText("frames"); // typed without extension
            static_cast<QDialog*>(files)->accept();
        });
    ASSERT_TRUE(dialog.Execute());
    // Each filter is shown as its name followed by its pattern in brackets.
    EXPECT_EQ(shownFilters, (QStringList{"GIF (*.gif)", "BMP(連番/全画面) (*.bmp)"}));
    EXPECT_EQ(cancelText.toStdString(), "キャンセル");
    EXPECT_EQ(dialog.FilterIndex, 2);
    EXPECT_EQ(dialog.GetFileName(), folder.filePath("frames.bmp").toStdString());
}

TEST(ExceptionHandlerTest, AFailingHandlerShowsItsMessageAndTheProgramGoesOn) {
    TScriptedAnswerer answers;
    TForm form;
    TButton button(&form);
    int clicks = 0;
    button.OnClick = [&](TObject*) {
        // Only the first click throws. Its message is shown as an error box with an OK button, and
        // the second click runs normally.
        if (++clicks == 1) throw EInvalidGraphic("TKvDIB.LoadFromStream: Invalid DIB File");
    };
    button.Click();
    button.Click();
    EXPECT_EQ(clicks, 2);
    ASSERT_EQ(answers.Messages().size(), 1u);
    EXPECT_EQ(answers.Messages()[0].Text, "TKvDIB.LoadFromStream: Invalid DIB File");
    EXPECT_EQ(answers.Messages()[0].Type, mtError);
    EXPECT_EQ(answers.Messages()[0].Buttons, mbOK);
}

TEST(ExceptionHandlerTest, MouseHandlersAreCoveredAndOnExceptionCanTakeOver) {
    TScriptedAnswerer answers;
    TForm form;
    TShape shape(&form);
    shape.SetBounds(0, 0, 20, 20);
    shape.OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) {
        // A std::runtime_error from a mouse handler is reported as well, with its what() text.
        throw std::runtime_error("press");
    };
    SendMouse(shape.Widget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    EXPECT_EQ(answers.MessageTexts(), (std::vector<std::string>{"press"}));

    std::string handled;
    // With OnException set, the handler receives the exception and no box is added. It is cleared
    // again afterwards.
    Application->OnException = [&](TObject*, const std::exception& E) { handled = E.what(); };
    SendMouse(shape.Widget(), QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    Application->OnException = nullptr;
    EXPECT_EQ(handled, "press");
    EXPECT_EQ(answers.Messages().size(), 1u);
}

} // namespace
