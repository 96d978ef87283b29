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
  CQZ_CodecRegistry::Destroy(registry);
  CQZ_CodecRegistry::Destroy(nullptr);
}
