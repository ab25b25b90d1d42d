; The Windows installer of Ollindra: one 32-bit program that runs on 32- and
; 64-bit Windows and puts down the .scr that fits the machine.
;
;   Just for me (the default, no administrator rights):
;     %LOCALAPPDATA%\Programs\Ollindra\ollindra.scr and uninstall.exe,
;     the entry in Apps & features under HKCU.
;   Everyone on this computer (administrators):
;     ollindra.scr in the system folder where Windows looks for screen savers
;     (the 64-bit System32 on 64-bit Windows), listed in every user's Screen
;     Saver Settings; uninstall.exe in Program Files\Ollindra; the entry
;     under HKLM.
;
; An interactive install, and a silent one for the current user, make
; Ollindra the user's screen saver (SCRNSAVE.EXE). The uninstaller removes
; what the installer put down and the selection when it names Ollindra, and
; leaves the settings (HKCU\Software\Ollindra).
;
; Command line: /S silent; /AllUsers or /CurrentUser choose the scope
; (silent without one: the current user). A silent /AllUsers without
; administrator rights ends with exit code 740 (elevation required).
;
; makensis -DVERSION=1.2.3 -DSCR64=... -DSCR32=... -DICON=... -DOUTFILE=...
;   [-DTARGET_AMD64]  a 64-bit twin of the same script (for testing where
;                     32-bit programs cannot run)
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
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) ${PUBLISHER}"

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
Var RadioMe
Var RadioAll

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Welcome to Ollindra ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Ollindra is a screen saver: translucent snowflakes settle over your desktop, pattern by pattern, and are swept away.$\r$\n$\r$\nThis will install it and make it your screen saver.$\r$\n$\r$\nClick Next to continue."
!insertmacro MUI_PAGE_WELCOME
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Ollindra is installed"
!define MUI_FINISHPAGE_TEXT "Ollindra ${VERSION} is now on this computer and is your screen saver. Its settings are in the Screen Saver Settings: pick Ollindra there and click Settings."
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver Settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; --- shared by the installer and the uninstaller ---------------------------

!macro IsAdmin result
  UserInfo::GetAccountType
  Pop ${result}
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
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
  StrCpy $AllUsers 0
  StrCpy $ScopeChosen 0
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
  ; Asked nothing, an interactive install keeps the scope Ollindra already
  ; has on this computer.
  ${If} $ScopeChosen = 0
  ${AndIfNot} ${Silent}
    ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
    ReadRegStr $R2 HKCU "${UNINSTALL_KEY}" "DisplayVersion"
    ${If} $R1 != ""
    ${AndIf} $R2 == ""
      StrCpy $AllUsers 1
    ${EndIf}
  ${EndIf}
  ${If} $AllUsers = 1
  ${AndIf} $ScopeChosen = 1
    !insertmacro IsAdmin $R1
    ${If} $R1 != "Admin"
      ${If} ${Silent}
        SetErrorLevel 740
        Quit
      ${EndIf}
      ; Started for everyone without the rights: once more, elevated.
      ExecShell "runas" "$EXEPATH" "/AllUsers"
      Quit
    ${EndIf}
  ${EndIf}
  !insertmacro SetPlaces
FunctionEnd

Function ScopePage
  ${If} $ScopeChosen = 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose who gets Ollindra" "Install it for yourself, or for everyone who uses this computer."
  nsDialogs::Create 1018
  Pop $R0
  ${NSD_CreateRadioButton} 0 8u 100% 12u "&Just for me (recommended)"
  Pop $RadioMe
  ${NSD_CreateLabel} 12u 22u -12u 20u "No administrator rights needed. Ollindra goes into your own folders and becomes your screen saver."
  Pop $R0
  ${NSD_CreateRadioButton} 0 50u 100% 12u "For &everyone on this computer"
  Pop $RadioAll
  ${NSD_CreateLabel} 12u 64u -12u 28u "Needs administrator rights. Ollindra goes into the Windows system folder and every user finds it in the Screen Saver Settings."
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
    !insertmacro IsAdmin $R1
    ${If} $R1 != "Admin"
      ; Windows asks for the rights; the elevated installer goes on from
      ; here and this one ends. Refused, the page stays.
      ClearErrors
      ExecShell "runas" "$EXEPATH" "/AllUsers"
      ${If} ${Errors}
        MessageBox MB_ICONEXCLAMATION|MB_OK "Installing for everyone needs administrator rights. Choose $\"Just for me$\" to install without them."
        Abort
      ${EndIf}
      Quit
    ${EndIf}
  ${Else}
    StrCpy $AllUsers 0
  ${EndIf}
  !insertmacro SetPlaces
FunctionEnd

; Makes $ScrPath the current user's screen saver, as the Screen Saver
; Settings would, and tells the running session.
Function SelectSaver
  GetFullPathName /SHORT $R0 $ScrPath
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

Section "Ollindra"
  SectionIn RO
  ${If} $AllUsers = 1
    ${DisableX64FSRedirection}
  ${EndIf}
  ${GetParent} $ScrPath $R0
  SetOutPath $R0
  SetOverwrite on
  ${If} ${RunningX64}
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

  ; The saver becomes the user's own, except in a silent install for
  ; everyone (a deployment, whose account is not the users').
  ${If} $AllUsers = 0
  ${OrIfNot} ${Silent}
    Call SelectSaver
  ${EndIf}
SectionEnd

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
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
