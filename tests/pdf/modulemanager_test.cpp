/*
 * Takes the engine root through its life: creation, binding to the codec registry, installing
 * modules, callbacks and security handler factories, finding support files, and destruction. The
 * root is reached through a static Get, so each test creates one and destroys it before it ends,
 * leaving nothing for the next. The registry is created before the root and destroyed after it,
 * because the root hands out the registry's modules.
 */
#include "pdf/cpdf_modulemanager.h"

#include <gtest/gtest.h>

#include "codec/cqz_codecregistry.h"

namespace {

// Counts destructor runs, so a test can see that the root deletes the module it was given, and
// does so once.
int g_pageModulesDestroyed = 0;

class RecordingPageModule : public IPDF_PageModule {
 public:
  ~RecordingPageModule() override { ++g_pageModulesDestroyed; }
  CPDF_DocResourceCache* CreateDocData(CPDF_Document*) override {
    // Returns its own address under another type, as a mark of which module answered. The pointer
    // may be compared but never dereferenced.
    return reinterpret_cast<CPDF_DocResourceCache*>(this);
  }
  void ReleaseDocData(CPDF_Document*) override {}
  CPDF_FontGlobals* GetFontGlobals() override { return nullptr; }
  void ReloadCMaps() override {}
  CPDF_ColorSpace* GetStockCS(int32_t) override { return nullptr; }
};

int32_t Refuse(const char*) { return 0; }
int32_t Accept(const char*) { return 1; }

// Hands back the registered parameter, which shows that the root passes it on to the factory.
CPDF_SecurityHandler* FactoryReturningItsParameter(void* parameter) {
  return static_cast<CPDF_SecurityHandler*>(parameter);
}

TEST(ModuleManager, StartsAndStopsInOrder) {
  // Start-up: the registry first, then the engine root bound to it.
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  ASSERT_NE(registry, nullptr);
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(CPDF_ModuleManager::Get(), root);
  EXPECT_EQ(root->GetReadBufferSize(), 512u);
  // Codec modules come from the registry, so the root has none to give until one is set.
  EXPECT_EQ(root->GetFlateModule(), nullptr);  // no registry yet
  root->SetCodecRegistry(registry);
  EXPECT_EQ(root->GetFaxModule(), registry->faxModule);
  EXPECT_EQ(root->GetJpegModule(), registry->jpegModule);
  EXPECT_EQ(root->GetJpxModule(), registry->jpxModule);
  EXPECT_EQ(root->GetJbig2Module(), registry->jbig2Module);
  EXPECT_EQ(root->GetIccModule(), registry->iccModule);
  EXPECT_EQ(root->GetFlateModule(), registry->flateModule);
  EXPECT_NE(root->GetFlateModule(), nullptr);

  // Until the real modules are installed the defaults answer null.
  EXPECT_EQ(root->GetPageModule()->CreateDocData(nullptr), nullptr);
  EXPECT_EQ(root->GetRenderModule()->CreateDocData(nullptr), nullptr);
  g_pageModulesDestroyed = 0;
  // Not deleted here: the root owns it once installed, and Destroy frees it.
  auto* page = new RecordingPageModule;
  root->SetPageModule(page);
  EXPECT_EQ(root->GetPageModule()->CreateDocData(nullptr),
            reinterpret_cast<CPDF_DocResourceCache*>(page));

  // Exit: the engine root (with the modules it owns), then the registry.
  CPDF_ModuleManager::Destroy();
  EXPECT_EQ(CPDF_ModuleManager::Get(), nullptr);
  EXPECT_EQ(g_pageModulesDestroyed, 1);
  CQZ_CodecRegistry::Destroy(registry);
}

TEST(ModuleManager, CallbacksAndSecurityHandlerFactories) {
  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  ASSERT_NE(root, nullptr);
  // With no callback set the answer is 0, the same as a refusal.
  EXPECT_EQ(root->NotifyMissingComponent("Eastern Asian Language Support"), 0);
  root->SetMissingComponentCallback(Accept);
  EXPECT_EQ(root->NotifyMissingComponent("x"), 1);
  root->SetMissingComponentCallback(Refuse);
  EXPECT_EQ(root->NotifyMissingComponent("x"), 0);
  root->ReportError(1, "nobody listens");

  EXPECT_EQ(root->CreateSecurityHandler("Standard"), nullptr);
  // Only the address of this variable matters; it stands in for a handler and is never used as
  // one.
  int marker = 0;
  ASSERT_TRUE(root->RegisterSecurityHandler("Custom", FactoryReturningItsParameter, &marker));
  EXPECT_EQ(root->CreateSecurityHandler("Custom"),
            reinterpret_cast<CPDF_SecurityHandler*>(&marker));
  EXPECT_EQ(root->CreateSecurityHandler("Standard"), nullptr);
  CPDF_ModuleManager::Destroy();
}

TEST(ModuleManager, SupportFilePaths) {
  EXPECT_EQ(QZ_JoinPath("C:\\Program", "cjk.dat"), CQZ_String8("C:\\Program\\cjk.dat"));
  EXPECT_EQ(QZ_JoinPath("C:\\Program\\", "cjk.dat"), CQZ_String8("C:\\Program\\cjk.dat"));

  CPDF_ModuleManager* root = CPDF_ModuleManager::Create();
  ASSERT_NE(root, nullptr);
  // Without settings: the program's own folder.
  const CQZ_String8 inProgramFolder = root->GetSupportFilePath("Fonts", "a.dat");
  // The folder depends on where the test program lies, so only the ending is checked; more than 6
  // characters means something precedes "/a.dat".
  EXPECT_GT(inProgramFolder.GetLength(), 6);
  EXPECT_EQ(inProgramFolder.Right(6), CQZ_String8("/a.dat"));
  root->SetSupportFolder("D:\\Support");
  // The support folder replaces the program's folder, and the name "Fonts" does not become part of
  // the path.
  EXPECT_EQ(root->GetSupportFilePath("Fonts", "a.dat"), CQZ_String8("D:\\Support\\a.dat"));
  ASSERT_TRUE(root->SetSupportPath("Fonts", "E:\\Fonts\\"));
  ASSERT_TRUE(root->SetSupportPath("Fonts", "F:\\Fonts"));  // replaces, frees the old copy
  EXPECT_EQ(root->GetSupportFilePath("Fonts", "a.dat"), CQZ_String8("F:\\Fonts\\a.dat"));
  // A path set for one name serves that name only; others still use the support folder.
  EXPECT_EQ(root->GetSupportFilePath("Other", "a.dat"), CQZ_String8("D:\\Support\\a.dat"));
  CPDF_ModuleManager::Destroy();
}

}  // namespace
