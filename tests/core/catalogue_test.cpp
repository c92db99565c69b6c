/*
 * Tests the panel class registry and the operation chain. The registry finds operation classes by
 * name, ignoring case, or by operation number. It also reports which classes write files of their
 * own and creates their operations. Under the chain's enable rule, enabling one appended operation
 * turns the other off, so only one runs its line step.
 */
#include "core/operations/catalogue.h"

#include <gtest/gtest.h>

#include "core/operations/operation_chain.h"

namespace lq {
namespace {

TEST(PanelClassRegistry, KnowsAllClassesCaseInsensitively) {
  auto& reg = PanelClassRegistry::instance();
  // There are 27 classes, yet every number from 1 to 28 resolves, so at least one class answers to
  // more than one number.
  EXPECT_EQ(reg.classes().size(), 27u);
  ASSERT_NE(reg.find("tcontrolform_lcase"), nullptr);
  EXPECT_EQ(reg.find("tcontrolform_lcase")->class_name, "TControlForm_lcase");
  EXPECT_EQ(reg.find("TControlForm_nope"), nullptr);
  EXPECT_EQ(reg.find_number(21), reg.find("TControlForm_ft2gb"));
  for (int n = 1; n <= 28; ++n) EXPECT_NE(reg.find_number(n), nullptr) << n;
}

// Only the classes of operation [5] and [24] write files of their own, and their operations
// say so while they are enabled.
TEST(PanelClassRegistry, SaysWhichOperationsWriteFilesOfTheirOwn) {
  auto& reg = PanelClassRegistry::instance();
  for (const PanelClass& cls : reg.classes()) {
    const int number = cls.entries.front().number;
    const bool writes = number == 5 || number == 24;
    EXPECT_EQ(cls.writes_own_files, writes) << number;
    std::unique_ptr<Operation> op = reg.create(cls.class_name);
    if (!op) continue;  // not built
    // Before set_enabled(true), even the writing classes report false, so the answer depends on
    // the operation being enabled.
    EXPECT_FALSE(op->writes_own_files()) << number;
    op->set_enabled(true);
    EXPECT_EQ(op->writes_own_files(), writes) << number;
  }
}

TEST(PanelClassRegistry, UnknownClassMessage) {
  EXPECT_EQ(unknown_panel_message("TX"), "未找到 \"TX\" 的定义,请确认是否已集成其他组件.");
}

struct Braces : Operation {
  Braces() : Operation({}) {}
  void line_step(std::string& t) override {
    if (enabled()) t = "{" + t + "}";
  }
};

TEST(OperationChain, EnableRuleKeepsAtMostOne) {
  Braces a, b;
  OperationChain chain;
  chain.append(&a);
  chain.append(&b);
  // Enabling b after a turns a off, leaving one braced pass: x becomes {x}, not {{x}}.
  chain.apply_enable_rule(&a, true);
  chain.apply_enable_rule(&b, true);
  EXPECT_FALSE(a.enabled());
  EXPECT_TRUE(b.enabled());
  EXPECT_EQ(chain.run_line_steps("x"), "{x}");
  // Disabling b leaves none enabled, so the line passes through unchanged.
  chain.apply_enable_rule(&b, false);
  EXPECT_EQ(chain.run_line_steps("x"), "x");
}

}  // namespace
}  // namespace lq
