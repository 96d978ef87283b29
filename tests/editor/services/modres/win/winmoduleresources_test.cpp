// The Windows loaders over an embedded table: the test module's menu,
// dialog, accelerators and toolbar (compiled and stored as a module's), and
// bitmaps stored in the RunLength scheme, recoloured with the system's
// button colours.
#include <windows.h>

#include <vector>

#include "classlib/cdialog.h"
#include "classlib/cdialogbar.h"
#include "classlib/cframewnd.h"
#include "codec/cqz_codecregistry.h"
#include "editor/services/modres/win/ckwe_winmoduleresources.h"
#include "pdf/cpdf_modulemanager.h"
#include "support/win_gtest.h"

// Supplies the table behind the ids used by the fixture's tests: menu 300, dialog 400,
// accelerators 500, toolbar 600 and string 100.
const CKWE_ModuleResourceTable& KWE_GetLoaderTestTable();

namespace {

// Shares one codec registry and module manager among the tests of the suite, while each test gets
// its own provider. The provider is released in TearDown, so it is gone before the suite takes the
// manager down.
class LoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    registry_ = CQZ_CodecRegistry::Create();
    CPDF_ModuleManager::Create()->SetCodecRegistry(registry_);
  }
  static void TearDownTestSuite() {
    // Destroyed before the registry it was given.
    CPDF_ModuleManager::Destroy();
    CQZ_CodecRegistry::Destroy(registry_);
  }
  void SetUp() override { resources_ = CKWE_WinModuleResources::Create(KWE_GetLoaderTestTable()); }
  void TearDown() override { resources_->Release(); }

  static CQZ_CodecRegistry* registry_;
  CKWE_WinModuleResources* resources_ = nullptr;
};
CQZ_CodecRegistry* LoaderTest::registry_ = nullptr;

TEST_F(LoaderTest, MenuDialogAndAccelerators) {
  // The loaded menu belongs to no window, so the test has to destroy it; that also frees the
  // submenu, whose handle must not be used afterwards.
  HMENU menu = resources_->LoadMenu(300);
  ASSERT_NE(menu, nullptr);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), 2);
  EXPECT_EQ(GetMenuItemID(file, 1), 302u);
  DestroyMenu(menu);
  EXPECT_EQ(resources_->LoadMenu(301), nullptr);

  HACCEL accelerators = resources_->LoadAccelerators(500);
  ASSERT_NE(accelerators, nullptr);
  ACCEL entries[4] = {};
  // The return value is the number of entries copied: two, although there is room for four.
  EXPECT_EQ(CopyAcceleratorTableW(accelerators, entries, 4), 2);
  EXPECT_EQ(entries[1].cmd, 502);
  // Masked, so that other flag bits stored with the entry do not matter.
  EXPECT_EQ(entries[1].fVirt & (FVIRTKEY | FCONTROL), FVIRTKEY | FCONTROL);
  DestroyAcceleratorTable(accelerators);

  CDialog dialog;
  ASSERT_TRUE(resources_->CreateModelessDialog(&dialog, 400, nullptr));
  WCHAR caption[32] = {};
  GetWindowTextW(dialog.m_hWnd, caption, 32);
  EXPECT_EQ(lstrcmpW(caption, L"Loader"), 0);
  EXPECT_NE(GetDlgItem(dialog.m_hWnd, 401), nullptr);
  dialog.DestroyWindow();
  // 401 is the id of a control inside dialog 400, not of a dialog, so creation fails. The same
  // object can be passed again because its window was destroyed above.
  EXPECT_FALSE(resources_->CreateModelessDialog(&dialog, 401, nullptr));

  CDialog modal;
  // Only prepares the modal dialog, which is never run here. The template bytes come back to the
  // caller, who must free them.
  KWE_ResourceBytes kept = resources_->InitModalDialog(&modal, 400, nullptr);
  EXPECT_NE(kept.data, nullptr);
  EXPECT_EQ(resources_->FreeResource(&kept), 1);
}

TEST_F(LoaderTest, ToolbarRecordAndText) {
  KWE_ToolbarRecord record;
  ASSERT_TRUE(resources_->LoadToolBarRecord(600, &record));
  EXPECT_EQ(record.commands, (std::vector<uint32_t>{601, 0, 602}));
  EXPECT_EQ(record.width, 16);
  const CQZ_String16 text = resources_->LoadModuleText(100);
  // String 100 is place 4 of block 7. Its eleventh and last unit is a Hebrew letter, which shows
  // that the text is not narrowed to a single-byte character set on the way.
  EXPECT_EQ(text.GetLength(), 11);
  EXPECT_EQ(text.GetAt(10), u'ם');
}

// A 4-bit bitmap of 16 x 2 pixels stored in the RunLength scheme: the
// colour table holds black, grey, light grey, white and red.
std::vector<uint8_t> FourBitBitmap() {
  // The parts add up to 120 bytes: a 40-byte header, 16 colours of 4 bytes and 2 rows of 8 bytes.
  // Sixteen pixels of 4 bits fill 8 bytes, so the rows need no padding.
  std::vector<uint8_t> dib(40, 0);
  const int32_t header[] = {40, 16, 2};
  // Fills size, width and height, the first 12 bytes of the header; fields that are not set stay
  // 0.
  memcpy(dib.data(), header, sizeof header);
  dib[12] = 1;   // planes
  dib[14] = 4;   // bits per pixel
  const uint32_t colours[16] = {0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0xFF0000};
  for (uint32_t colour : colours) {
    for (int shift : {0, 8, 16, 24}) dib.push_back(uint8_t(colour >> shift));
  }
  for (int row = 0; row < 2; ++row) {
    // Each byte holds two pixels, high half first. Pixels 0 to 7 alternate black and grey, pixels
    // 8 to 15 light grey and red. Both rows are equal, so the bottom-up row order does not affect
    // the checks.
    for (int pair = 0; pair < 8; ++pair) dib.push_back(pair < 4 ? 0x01 : 0x24);
  }
  std::vector<uint8_t> stored;
  for (size_t i = 0; i < dib.size(); i += 100) {
    const size_t n = std::min<size_t>(100, dib.size() - i);
    // A literal run starts with its length less one and may hold at most 128 bytes. The 120 bytes
    // become runs of 100 and 20, and with the end mark 123 bytes are stored.
    stored.push_back(uint8_t(n - 1));
    stored.insert(stored.end(), dib.begin() + i, dib.begin() + i + n);
  }
  stored.push_back(128);
  return stored;
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  const COLORREF colour = GetPixel(dc, x, y);
  // The bitmap has to leave the context before the context is deleted, or the caller could not
  // select or delete it properly.
  SelectObject(dc, old);
  DeleteDC(dc);
  return colour;
}

TEST(WinModuleResources, BitmapsAndTheirSystemColours) {
  // This test is outside the fixture and so sets up its own registry and manager. googletest runs
  // the suites one after the other, so the two setups do not overlap.
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  CPDF_ModuleManager::Create()->SetCodecRegistry(registry);
  const std::vector<uint8_t> stored = FourBitBitmap();
  // Keeps the length byte of the first run, which promises 100 bytes, and only 59 bytes after it.
  const std::vector<uint8_t> cut(stored.begin(), stored.begin() + 60);
  std::vector<uint8_t> data = stored;
  data.insert(data.end(), cut.begin(), cut.end());
  // Both entries share one data block: id 7 covers bytes 0 to 122 and id 8 the 60 bytes from 123
  // on.
  const uint32_t index[] = {7, KWE_RES_BITMAP, 0, uint32_t(stored.size()),
                            8, KWE_RES_BITMAP, uint32_t(stored.size()), uint32_t(cut.size())};
  const CKWE_StaticResourceTable table(index, 8, data.data(), uint32_t(data.size()));
  CKWE_WinModuleResources* resources = CKWE_WinModuleResources::Create(table);

  HBITMAP plain = resources->LoadBitmap(7);
  ASSERT_NE(plain, nullptr);
  BITMAP info = {};
  GetObjectW(plain, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 16);
  EXPECT_EQ(info.bmHeight, 2);
  EXPECT_EQ(PixelOf(plain, 15, 0) & 0xFFFFFF, RGB(0xFF, 0, 0));
  DeleteObject(plain);

  HBITMAP themed = resources->LoadSysColorBitmap(7, false);
  ASSERT_NE(themed, nullptr);
  // Pixel 1 is grey and pixel 8 light grey, and these take the button shadow and button face
  // colours.
  EXPECT_EQ(PixelOf(themed, 1, 0), GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(PixelOf(themed, 8, 1), GetSysColor(COLOR_BTNFACE));
  DeleteObject(themed);
  // In the second mode grey turns white and black takes the button text colour.
  HBITMAP mono = resources->LoadSysColorBitmap(7, true);
  EXPECT_EQ(PixelOf(mono, 1, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelOf(mono, 0, 0), GetSysColor(COLOR_BTNTEXT));
  DeleteObject(mono);

  EXPECT_EQ(resources->LoadBitmap(8), nullptr);  // pixels cut short
  // Id 7 exists, but only as a bitmap; the type has to match as well.
  EXPECT_EQ(resources->LoadIcon(7), nullptr);    // no icon group
  resources->Release();
  CPDF_ModuleManager::Destroy();
  CQZ_CodecRegistry::Destroy(registry);
}

}  // namespace
