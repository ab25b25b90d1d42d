/* What the installer's test asks Windows itself (built for x86_64 by the
 * test, run under Wine):
 *   installer-probe run "COMMAND LINE"
 *       starts the command line as CreateProcess reads one with no program
 *       named apart (an unquoted path with spaces is tried up to each space
 *       in turn), waits, and ends with the started program's exit code;
 *       100 when it could not be started
 *   installer-probe link FILE.lnk
 *       prints a shortcut's target, arguments and icon, a line each, as the
 *       shell reads them; 100 when it cannot be read
 */
#define COBJMACROS
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <stdio.h>
#include <wchar.h>

static int Run(wchar_t *commandLine) {
  STARTUPINFOW startup;
  ZeroMemory(&startup, sizeof startup);
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, commandLine, NULL, NULL, FALSE, 0, NULL, NULL, &startup, &process)) {
    fwprintf(stderr, L"CreateProcess failed: %lu\n", GetLastError());
    return 100;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 100;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return (int)code;
}

static int Link(const wchar_t *file) {
  IShellLinkW *link = NULL;
  IPersistFile *persist = NULL;
  int rc = 100;
  if (FAILED(CoInitialize(NULL))) return 100;
  if (SUCCEEDED(CoCreateInstance(&CLSID_ShellLink, NULL, CLSCTX_INPROC_SERVER, &IID_IShellLinkW, (void **)&link)) &&
      SUCCEEDED(IShellLinkW_QueryInterface(link, &IID_IPersistFile, (void **)&persist)) &&
      SUCCEEDED(IPersistFile_Load(persist, file, STGM_READ))) {
    wchar_t target[MAX_PATH] = L"", arguments[4096] = L"", icon[MAX_PATH] = L"";
    int iconIndex = 0;
    if (SUCCEEDED(IShellLinkW_GetPath(link, target, MAX_PATH, NULL, SLGP_RAWPATH)) &&
        SUCCEEDED(IShellLinkW_GetArguments(link, arguments, 4096)) &&
        SUCCEEDED(IShellLinkW_GetIconLocation(link, icon, MAX_PATH, &iconIndex))) {
      /* UTF-8, so that the shell script compares what it wrote. */
      const wchar_t *lines[] = {target, arguments, icon};
      for (int i = 0; i < 3; ++i) {
        char out[8192];
        int n = WideCharToMultiByte(CP_UTF8, 0, lines[i], -1, out, sizeof out, NULL, NULL);
        if (n > 0) printf("%s\n", out);
      }
      rc = 0;
    }
  }
  if (persist) IPersistFile_Release(persist);
  if (link) IShellLinkW_Release(link);
  CoUninitialize();
  return rc;
}

int wmain(int argc, wchar_t **argv) {
  if (argc == 3 && wcscmp(argv[1], L"run") == 0) return Run(argv[2]);
  if (argc == 3 && wcscmp(argv[1], L"link") == 0) return Link(argv[2]);
  fwprintf(stderr, L"usage: installer-probe run \"COMMAND LINE\" | link FILE.lnk\n");
  return 2;
}
