; The Windows installer of Ollindra: one 32-bit program that runs on every
; Windows and puts down the .scr that runs on the machine.
;
;   For everyone on this computer (recommended; administrator rights):
;     ollindra.scr in the system folder where Windows looks for screen savers
;     (the native System32 on 64-bit Windows), listed in every user's Screen
;     Saver Settings whichever saver each picks; uninstall.exe in Program
;     Files\Ollindra; the entry under HKLM.
;   Just for me (no administrator rights):
;     %LOCALAPPDATA%\Programs\Ollindra\ollindra.scr and uninstall.exe, the
;     entry in Apps & features under HKCU, and the Start-menu entry
;     "Ollindra screen saver". The Screen Saver Settings list a saver outside
;     the system folder only while it is selected; the entry selects it again
;     and opens them, as Explorer's Install on a .scr does.
;
; Which .scr: x64 on x64 Windows; x86 on x86 Windows and on Arm64, where
; Windows 10 runs x86 programs but no x64 ones (Windows 11 runs both).
;
; An interactive install, and a silent one for the current user, make
; Ollindra the user's screen saver (SCRNSAVE.EXE). Chosen for everyone by a
; user without the rights, the files go down from a copy of the installer
; that Windows starts with them (silent, /AllUsers) while this one waits,
; then goes on as the user: their selection, and their own earlier install
; of Ollindra removed, as the one for everyone replaces it. The uninstaller
; removes what the installer put down and the selection when it names
; Ollindra, and leaves the settings (HKCU\Software\Ollindra).
;
; Command line: /S silent; /AllUsers or /CurrentUser choose the scope
; (silent without one: the current user). A silent /AllUsers without
; administrator rights ends with exit code 740 (elevation required); a
; machine that is neither x64, x86 nor Arm64 with 1633 (platform not
; supported).
;
; makensis -DVERSION=1.2.3 -DSCR64=... -DSCR32=... -DICON=... -DOUTFILE=...
;   [-DTARGET_AMD64]  a 64-bit twin of the same script (for testing where
;                     32-bit programs cannot run)
;   [-DTEST_HOOKS]    for that twin's tests: what Wine cannot show it, from
;                     the environment (see "Test hooks" below)
;   [-DSIGN_COMMAND="cmd %1"]  signs the installer and its uninstaller

Unicode true
; LogicLib leaves labels of its own unused: no news.
!pragma warning disable 6012
!ifndef VERSION | SCR64 | SCR32 | ICON | OUTFILE
  !error "makensis needs -DVERSION, -DSCR64, -DSCR32, -DICON and -DOUTFILE"
!endif
!ifdef TARGET_AMD64
  Target amd64-unicode
!endif

!define PRODUCT "Ollindra"
; The licence, shown before the choice and quoted in the version resource.
!define LICENSE_FILE "../../LICENSE"
!searchparse /file "${LICENSE_FILE}" "Copyright " COPYRIGHT_REST
!define SHORTCUT_NAME "Ollindra screen saver"
!define PUBLISHER "The Ollindra developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Ollindra"
!define DESKTOP_KEY "Control Panel\Desktop"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
ManifestDPIAware true
SetCompressor /SOLID lzma
; No file times in the installer: the same inputs make the same bytes.
SetDateSave off
ShowInstDetails nevershow
ShowUninstDetails nevershow
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright ${COPYRIGHT_REST}"

!ifdef SIGN_COMMAND
  !finalize '${SIGN_COMMAND}'
  !uninstfinalize '${SIGN_COMMAND}'
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include x64.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

Var AllUsers       ; 1: for everyone, 0: for the current user
Var ScopeChosen    ; 1: the command line chose, no scope page
Var ScrPath        ; the installed saver
Var Scr64          ; 1: the x64 .scr runs here, 0: the x86 one
Var Delegated      ; 1: an elevated copy put the files down for everyone
Var FinishText
Var RadioMe
Var RadioAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Welcome to Ollindra ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Ollindra is a screen saver: translucent snowflakes settle over your desktop, pattern by pattern, and are swept away.$\r$\n$\r$\nThis will install it and make it your screen saver.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
; The licence asks nothing of whoever uses Ollindra: the page shows it and
; goes on with Next, without an "I agree".
!define MUI_PAGE_HEADER_TEXT "Licence"
!define MUI_PAGE_HEADER_SUBTEXT "The terms on which Ollindra is yours to use, copy and pass on."
!define MUI_LICENSEPAGE_TEXT_TOP "Ollindra is free software under the MIT licence:"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "You may use Ollindra freely; the licence says how you may copy and pass it on. Click Next to continue."
!define MUI_LICENSEPAGE_BUTTON "$(^NextBtn)"
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Ollindra is installed"
!define MUI_FINISHPAGE_TEXT "$FinishText"
!define MUI_FINISHPAGE_TEXT_LARGE
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- shared by the installer and the uninstaller ---------------------------

; --- test hooks ---------------------------------------------------------------
; The 64-bit twin runs under Wine, which shows it one machine (x64), an
; administrator, and short names for every path. Built with TEST_HOOKS it
; takes from the environment what the tests need besides:
;   OLLINDRA_TEST_MACHINE=332|34404|43620  the machine's architecture (x86,
;                                          x64, Arm64), as Windows numbers it
;   OLLINDRA_TEST_ACCOUNT=User             no administrator rights; read and
;                                          cleared at the start, so that the
;                                          elevated copy has the real ones
;   OLLINDRA_TEST_NO_SHORT_NAMES=1         a volume without 8.3 names
; The release's installer has none of them.
!ifdef TEST_HOOKS
  Var TestMachine
  Var TestAccount
  !define NativeAMD64 `$TestMachine = 34404`
  !define NativeARM64 `$TestMachine = 43620`
  !define NativeIA32 `$TestMachine = 332`
!else
  !define NativeAMD64 `${IsNativeAMD64}`
  !define NativeARM64 `${IsNativeARM64}`
  !define NativeIA32 `${IsNativeIA32}`
!endif

!macro ReadTestHooks
  !ifdef TEST_HOOKS
    ReadEnvStr $TestMachine OLLINDRA_TEST_MACHINE
    ${If} $TestMachine == ""
      ${GetNativeMachineArchitecture} $TestMachine
    ${EndIf}
    ReadEnvStr $TestAccount OLLINDRA_TEST_ACCOUNT
    System::Call 'kernel32::SetEnvironmentVariable(t "OLLINDRA_TEST_ACCOUNT", p 0)'
  !endif
!macroend

; --- shared by the installer and the uninstaller ---------------------------

!macro IsAdmin result
  UserInfo::GetAccountType
  Pop ${result}
  !ifdef TEST_HOOKS
    ${If} $TestAccount != ""
      StrCpy ${result} $TestAccount
    ${EndIf}
  !endif
!macroend

; Where the files go for the scope in $AllUsers: $INSTDIR and $ScrPath.
!macro SetPlaces
  ${If} $AllUsers = 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    StrCpy $ScrPath "$SYSDIR\ollindra.scr"
  ${Else}
    SetShellVarContext current
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
    StrCpy $ScrPath "$INSTDIR\ollindra.scr"
  ${EndIf}
!macroend

; --- the installer ---------------------------------------------------------

Function .onInit
  !insertmacro ReadTestHooks
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; Windows 10 on Arm emulates x86 programs but not x64 ones, so the x86
  ; .scr is the one that runs on every Arm64 Windows.
  ${If} ${NativeAMD64}
    StrCpy $Scr64 1
  ${ElseIf} ${NativeARM64}
  ${OrIf} ${NativeIA32}
    StrCpy $Scr64 0
  ${Else}
    ${IfNot} ${Silent}
      MessageBox MB_ICONSTOP|MB_OK "Ollindra runs on x64, x86 and Arm64 Windows; this computer is none of them."
    ${EndIf}
    SetErrorLevel 1633
    Quit
  ${EndIf}
  StrCpy $AllUsers 0
  StrCpy $ScopeChosen 0
  StrCpy $Delegated 0
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ScopeChosen 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
    StrCpy $ScopeChosen 1
  ${EndIf}
  ; Asked nothing, an interactive install offers the recommended scope.
  ${If} $ScopeChosen = 0
  ${AndIfNot} ${Silent}
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers = 1
  ${AndIf} $ScopeChosen = 1
  ${AndIf} ${Silent}
    !insertmacro IsAdmin $R1
    ${If} $R1 != "Admin"
      SetErrorLevel 740
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro SetPlaces
FunctionEnd

; For everyone, without administrator rights: Windows asks for them and
; starts a copy of this installer with them, which installs for everyone,
; silently; this one waits for it and goes on as the user. Pushes 1 when
; Ollindra is then installed for everyone (or this installer has the rights
; itself), 0 when not, having said why.
Function InstallForEveryoneElevated
  StrCpy $Delegated 0
  !insertmacro IsAdmin $R1
  ${If} $R1 == "Admin"
    Push 1
    Return
  ${EndIf}
  ClearErrors
  ExecShellWait "runas" "$EXEPATH" "/S /AllUsers"
  ${If} ${Errors}
    MessageBox MB_ICONEXCLAMATION|MB_OK "Installing for everyone needs administrator rights. Choose $\"Just for me$\" to install without them."
    Push 0
    Return
  ${EndIf}
  ; The copy's exit code does not come back through the shell: what it left
  ; on the computer tells.
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  StrCpy $R2 0
  ${DisableX64FSRedirection}
  ${If} ${FileExists} "$SYSDIR\ollindra.scr"
    StrCpy $R2 1
  ${EndIf}
  ${EnableX64FSRedirection}
  ${If} $R1 != "${VERSION}"
  ${OrIf} $R2 = 0
    MessageBox MB_ICONEXCLAMATION|MB_OK "Ollindra could not be installed for everyone. Choose $\"Just for me$\" to install it for yourself."
    Push 0
    Return
  ${EndIf}
  StrCpy $Delegated 1
  Push 1
FunctionEnd

Function ScopePage
  ${If} $ScopeChosen = 1
    ${If} $AllUsers = 0
      Abort
    ${EndIf}
    ; /AllUsers without /S: no choice to make, unless the rights are refused.
    Call InstallForEveryoneElevated
    Pop $R0
    ${If} $R0 = 1
      Abort
    ${EndIf}
    StrCpy $ScopeChosen 0
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose who gets Ollindra" "Install it for everyone who uses this computer, or for yourself."
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateRadioButton} 0 8u 100% 12u "For &everyone on this computer (recommended)"
  Pop $RadioAll
  ${NSD_CreateLabel} 12u 22u -12u 28u "Ollindra goes into the Windows system folder, so it stays in the Screen Saver Settings whichever screen saver anyone picks later; Windows asks for administrator rights."
  Pop $R0
  ${NSD_CreateRadioButton} 0 56u 100% 12u "&Just for me"
  Pop $RadioMe
  ${NSD_CreateLabel} 12u 70u -12u 28u "No administrator rights needed, but Ollindra leaves the Screen Saver Settings list when you pick another screen saver; the Start-menu entry $\"${SHORTCUT_NAME}$\" brings it back."
  Pop $R0
  ${If} $AllUsers = 1
    ${NSD_Check} $RadioAll
  ${Else}
    ${NSD_Check} $RadioMe
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $RadioAll $R0
  ${If} $R0 == ${BST_CHECKED}
    StrCpy $AllUsers 1
    !insertmacro SetPlaces
    ; Refused or failed, the page stays.
    Call InstallForEveryoneElevated
    Pop $R0
    ${If} $R0 = 0
      Abort
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro SetPlaces
FunctionEnd

; Makes $ScrPath the current user's screen saver, as the Screen Saver
; Settings would, and tells the running session. SCRNSAVE.EXE holds the
; path as they write it: the short (8.3) path, which has no spaces, or, on a
; volume without short names (GetShortPathName then gives the long path
; back), the long path, unquoted. Windows starts it either way (a command
; line with an unquoted path is read up to the first space that ends an
; existing file's name); quotes would be part of the name for the Screen
; Saver Settings and for the "Force specific screen saver" policy, which
; look for the file itself.
Function SelectSaver
  GetFullPathName /SHORT $R0 $ScrPath
  !ifdef TEST_HOOKS
    ReadEnvStr $R1 OLLINDRA_TEST_NO_SHORT_NAMES
    ${If} $R1 == 1
      StrCpy $R0 ""
    ${EndIf}
  !endif
  ${If} $R0 == ""
    StrCpy $R0 $ScrPath
  ${EndIf}
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$R0"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
  ; SPI_SETSCREENSAVEACTIVE, on, SPIF_SENDWININICHANGE
  System::Call 'user32::SystemParametersInfoW(i 17, i 1, p 0, i 2)'
FunctionEnd

Function OpenScreenSaverSettings
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
FunctionEnd

; The user's own install, when this one for everyone replaces it: removed
; by its own uninstaller, waited for where it stands (_?=), which leaves
; only itself behind.
Function RemoveOwnInstall
  ReadRegStr $R0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\uninstall.exe"
    Return
  ${EndIf}
  ExecWait '"$R0\uninstall.exe" /S _?=$R0'
  Delete "$R0\uninstall.exe"
  RMDir "$R0"
FunctionEnd

Section "Ollindra"
  SectionIn RO
  ${If} $Delegated = 0
    Call InstallFiles
  ${EndIf}

  ${If} $AllUsers = 1
  ${AndIfNot} ${Silent}
    Call RemoveOwnInstall
  ${EndIf}

  ; The saver becomes the user's own, except in a silent install for
  ; everyone (a deployment, whose account is not the users').
  ${If} $AllUsers = 0
  ${OrIfNot} ${Silent}
    Call SelectSaver
  ${EndIf}

  ${If} $AllUsers = 0
    ; Outside the system folder the Screen Saver Settings list Ollindra only
    ; while it is selected: the entry selects it again and opens them. Its
    ; command is the one Windows gives a .scr's Install, the long path
    ; unquoted, as InstallScreenSaver reads the rest of the line as the path.
    CreateShortCut "$SMPROGRAMS\${SHORTCUT_NAME}.lnk" "$SYSDIR\rundll32.exe" \
      "desk.cpl,InstallScreenSaver $ScrPath" "$ScrPath" 0 SW_SHOWNORMAL "" \
      "Makes Ollindra your screen saver again and opens the Screen Saver Settings"
    StrCpy $FinishText "Ollindra ${VERSION} is now on this computer and is your screen saver. Its settings are in the Screen Saver Settings: pick Ollindra there and click Settings. After you pick another screen saver, the Start-menu entry $\"${SHORTCUT_NAME}$\" brings Ollindra back."
  ${Else}
    StrCpy $FinishText "Ollindra ${VERSION} is now on this computer, in every user's Screen Saver Settings, and is your screen saver. Its settings are there: pick Ollindra and click Settings."
  ${EndIf}
SectionEnd

; The files, the uninstaller and the entry in Apps & features.
Function InstallFiles
  ${If} $AllUsers = 1
    ${DisableX64FSRedirection}
  ${EndIf}
  ${GetParent} $ScrPath $R0
  SetOutPath $R0
  SetOverwrite on
  ${If} $Scr64 = 1
    File /oname=ollindra.scr "${SCR64}"
  ${Else}
    File /oname=ollindra.scr "${SCR32}"
  ${EndIf}
  ${GetSize} "$R0" "/M=ollindra.scr /S=0K /G=0" $R3 $R1 $R2
  ${EnableX64FSRedirection}

  SetOutPath $INSTDIR
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The entry in Apps & features (one per scope: an upgrade overwrites it).
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$ScrPath,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/M=uninstall.exe /S=0K /G=0" $R0 $R1 $R2
  IntOp $R0 $R0 + $R3
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $R0
FunctionEnd

; --- the uninstaller -------------------------------------------------------

Function un.onInit
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  ; The scope is where the uninstaller lives.
  StrCpy $AllUsers 0
  ${If} $INSTDIR == "$PROGRAMFILES64\${PRODUCT}"
    StrCpy $AllUsers 1
    !insertmacro IsAdmin $R1
    ${If} $R1 != "Admin"
      ${If} ${Silent}
        SetErrorLevel 740
        Quit
      ${EndIf}
      ExecShell "runas" "$EXEPATH" "_?=$INSTDIR"
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro SetPlaces
FunctionEnd

; Clears the current user's screen saver when it is this one, so no missing
; saver is left selected.
Function un.UnselectSaver
  ReadRegStr $R0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $R0 == ""
    Return
  ${EndIf}
  GetFullPathName /SHORT $R1 $R0
  GetFullPathName /SHORT $R2 $ScrPath
  StrCpy $R3 0
  ${If} $R0 == $ScrPath
    StrCpy $R3 1
  ${ElseIf} $R1 != ""
  ${AndIf} $R1 == $R2
    StrCpy $R3 1
  ${EndIf}
  ${If} $R3 = 1
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
    WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "0"
    System::Call 'user32::SystemParametersInfoW(i 17, i 0, p 0, i 2)'
  ${EndIf}
FunctionEnd

Section "Uninstall"
  ${If} $AllUsers = 1
    ${DisableX64FSRedirection}
  ${EndIf}
  Call un.UnselectSaver
  Delete /REBOOTOK $ScrPath
  ${EnableX64FSRedirection}
  ${If} $AllUsers = 0
    Delete "$SMPROGRAMS\${SHORTCUT_NAME}.lnk"
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
