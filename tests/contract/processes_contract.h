#pragma once

// Promises every Processes backend keeps; the desk provides:
//   Processes& processes();
//   std::string ProgramPath();  // the running test program, as its loader names it

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/processes.h"

namespace velquo::contract {

template <typename Desk>
class ProcessesContract : public ::testing::Test {
 protected:
  Desk desk_;
};

TYPED_TEST_SUITE_P(ProcessesContract);

TYPED_TEST_P(ProcessesContract, OurOwnImageIsTheRunningProgram) {
  Processes& processes = this->desk_.processes();
  const std::string image = processes.ImagePath(processes.OwnId());
  const std::string program = this->desk_.ProgramPath();
  ASSERT_FALSE(image.empty());
  // The same file may be named through a link or with another case.
  std::error_code error;
  EXPECT_TRUE(image == program || std::filesystem::equivalent(image, program, error))
      << image << " is not " << program;
}

TYPED_TEST_P(ProcessesContract, AProcessThatDoesNotExistHasNoImage) {
  Processes& processes = this->desk_.processes();
  // Far above any live id on either system (Windows ids are multiples of 4).
  for (int pid : {0, -1, 0x7FFFFFFC}) {
    EXPECT_EQ(processes.ImagePath(pid), "") << "pid " << pid;
  }
}

REGISTER_TYPED_TEST_SUITE_P(ProcessesContract, OurOwnImageIsTheRunningProgram,
                            AProcessThatDoesNotExistHasNoImage);

}  // namespace velquo::contract
