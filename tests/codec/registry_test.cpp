/*
 * Creates the codec registry through its factory, checks that no module pointer it exposes is
 * null, then hands the registry back to the matching Destroy.
 */
#include "codec/cqz_codecregistry.h"

#include <gtest/gtest.h>

TEST(CodecRegistry, CreatesItsModulesAndDestroysThem) {
  CQZ_CodecRegistry* registry = CQZ_CodecRegistry::Create();
  ASSERT_NE(registry, nullptr);
  EXPECT_NE(registry->basicModule, nullptr);
  EXPECT_NE(registry->faxModule, nullptr);
  EXPECT_NE(registry->jpegModule, nullptr);
  EXPECT_NE(registry->jpxModule, nullptr);
  EXPECT_NE(registry->iccModule, nullptr);
  EXPECT_NE(registry->flateModule, nullptr);
  EXPECT_NE(registry->jbig2Module, nullptr);
  EXPECT_NE(registry->pngModule, nullptr);
  EXPECT_NE(registry->gifModule, nullptr);
  EXPECT_NE(registry->bmpModule, nullptr);
  EXPECT_NE(registry->tiffModule, nullptr);
  CQZ_CodecRegistry::Destroy(registry);
  // Destroying null must be harmless, so a caller can destroy whatever Create returned.
  CQZ_CodecRegistry::Destroy(nullptr);
}
