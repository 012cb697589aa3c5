// Commands that can take long on a large picture show the busy cursor from the first step
// that reads or converts it, and give the cursor back however they end.
#include "EditorForms.h"
#include "common/WatchedClipboard.h"

namespace {

class BusyCursorTest : public EditorFormsTest {
protected:
    void SetUp() override {
        EditorFormsTest::SetUp();
        CreateForms();
        form = MobrelForm;
    }

    TMobrelForm* form = nullptr;
    std::vector<TCursor> seen;
};

// The clipboard is read under the busy cursor by each command that pastes from it.
TEST_F(BusyCursorTest, PastesReadTheClipboardUnderTheBusyCursor) {
    TWatchedPicture::Copy(CopiedPicture(30, 20, qRgb(1, 2, 3)), seen);
    form->BitBtn24->Click(); // main image
    ASSERT_NE(Doc().CanvasBitmap, nullptr);
    form->BitBtn7->Click(); // cast into slot 0
    form->insertcast->Click();
    EXPECT_EQ(Doc().Channels[0].CastCount, 2);
    ASSERT_GE(seen.size(), 3u);
    for (TCursor cursor : seen)
        EXPECT_EQ(cursor, crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_TRUE(Answers->Messages().empty());
}

// A picture that cannot be read fails each paste with an error; the cursor is back after it.
TEST_F(BusyCursorTest, AFailedPasteGivesTheCursorBack) {
    TWatchedPicture::Copy(QImage(), seen);
    form->BitBtn24->Click();
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    form->BitBtn7->Click();
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    form->insertcast->Click();
    EXPECT_EQ(Screen->GetCursor(), crDefault);
    EXPECT_EQ(Answers->Messages().size(), 3u);
    EXPECT_EQ(Doc().CanvasBitmap, nullptr);
    EXPECT_EQ(Doc().Channels[0].CastCount, 0);
    ASSERT_EQ(seen.size(), 3u);
    for (TCursor cursor : seen)
        EXPECT_EQ(cursor, crHourGlass);
}

// The frame is composed under the busy cursor, but the picker waits for the click with the
// usual one.
TEST_F(BusyCursorTest, ThePickerWaitsWithTheUsualCursor) {
    MakeMainImage(40, 30, 0x00FFFFFF);
    Answers->OnForm([&](TForm&) {
        seen.push_back(Screen->GetCursor());
        transfrm->Image1MouseDown(transfrm->Image1, mbLeft, 0, 3, 4);
    });
    form->Shape2MouseDown(form->Shape2, mbLeft, 0, 1, 1);
    EXPECT_EQ(seen, std::vector<TCursor>{crDefault});
    EXPECT_EQ(Doc().FramePoints[0], (TPoint{3, 4}));
    EXPECT_EQ(Screen->GetCursor(), crDefault);
}

} // namespace
