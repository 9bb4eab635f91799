#include "support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace velquo::testing {
namespace {

std::vector<std::string> ChildEnvironment(const RunOptions& options) {
  std::vector<std::string> env;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const char* equals = std::strchr(*entry, '=');
    const std::string name(*entry, equals ? equals - *entry : std::strlen(*entry));
    if (!options.env.contains(name)) env.emplace_back(*entry);
  }
  for (const auto& [name, value] : options.env) {
    if (value) env.push_back(name + "=" + *value);
  }
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

int RunProgram(const std::vector<std::string>& args, std::string* out, const RunOptions& options) {
  // Everything the child needs is built before fork: only exec-safe calls run in between.
  std::vector<std::string> argvTexts = args;
  std::vector<std::string> envTexts = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);
  int outPipe[2];
  int errPipe[2] = {-1, -1};
  if (pipe(outPipe) != 0) return -1;
  if (options.err && pipe(errPipe) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return -1;
  }
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    if (options.err) dup2(errPipe[1], STDERR_FILENO);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) {
      if (fd >= 0) close(fd);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  if (options.err) close(errPipe[1]);

  // Both pipes are drained together so a program that fills one cannot stall on it.
  std::string output;
  std::string errors;
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {options.err ? errPipe[0] : -1, POLLIN, 0}};
  std::string* sinks[2] = {&output, &errors};
  int open = options.err ? 2 : 1;
  char buffer[4096];
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n > 0) {
        sinks[i]->append(buffer, n);
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0) close(fd.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = output;
  if (options.err) *options.err = errors;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t StartProgram(const std::vector<std::string>& args, const RunOptions& options) {
  std::vector<std::string> argvTexts = args;
  std::vector<std::string> envTexts = ChildEnvironment(options);
  std::vector<char*> argv = Pointers(argvTexts);
  std::vector<char*> envp = Pointers(envTexts);
  const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
  const pid_t pid = fork();
  if (pid == 0) {
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
  return pid;
}

}  // namespace velquo::testing
