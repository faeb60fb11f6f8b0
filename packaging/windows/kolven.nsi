; The Windows installer of kolvenctl: KOLVEN-<version>-setup.exe (scripts/windows makes it
; with makensis -DVERSION=... -DEXE=... -DSUPPORT=... -DHELP=... -DOUT=...).
; The layout is the installed one of the other systems: bin\kolvenctl.exe and the shipped
; files in share\kolven, from which each user's folder (%LOCALAPPDATA%\KOLVEN) is set up on
; the first run.
Unicode true
; A 64-bit installer: kolvenctl.exe is 64-bit, and a 64-bit Wine prefix runs it without 32-bit Wine.
Target amd64-unicode
SetCompressor /SOLID lzma
!include "x64.nsh"

Name "KOLVEN ${VERSION}"
OutFile "${OUT}"
InstallDir "$PROGRAMFILES64\KOLVEN"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\KOLVEN"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; For every user of the machine: the 64-bit registry view, the common Start menu.
Function .onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Function un.onInit
    SetRegView 64
    SetShellVarContext all
FunctionEnd

Section "kolvenctl"
    SetOutPath "$INSTDIR\bin"
    File "${EXE}"
    SetOutPath "$INSTDIR\share\kolven\Support"
    File "${SUPPORT}\*"
    SetOutPath "$INSTDIR\share\kolven\Help"
    File "${HELP}\*"

    ; kolvenctl is a console program: the menu entry opens a console that shows its help.
    CreateDirectory "$SMPROGRAMS\KOLVEN"
    CreateShortcut "$SMPROGRAMS\KOLVEN\kolvenctl.lnk" "$SYSDIR\cmd.exe" '/k "$INSTDIR\bin\kolvenctl.exe" --help' \
        "$INSTDIR\bin\kolvenctl.exe"
    CreateShortcut "$SMPROGRAMS\KOLVEN\KOLVEN Help.lnk" "$INSTDIR\share\kolven\Help\index.html"
    CreateShortcut "$SMPROGRAMS\KOLVEN\Uninstall KOLVEN.lnk" "$INSTDIR\uninstall.exe"

    WriteUninstaller "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KOLVEN ${VERSION} (kolvenctl)"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "KOLVEN developers"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Removes what the installer put there; each user's own folder and files stay.
Section "Uninstall"
    Delete "$INSTDIR\bin\kolvenctl.exe"
    RMDir "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share\kolven"
    RMDir "$INSTDIR\share"
    Delete "$SMPROGRAMS\KOLVEN\kolvenctl.lnk"
    Delete "$SMPROGRAMS\KOLVEN\KOLVEN Help.lnk"
    Delete "$SMPROGRAMS\KOLVEN\Uninstall KOLVEN.lnk"
    RMDir "$SMPROGRAMS\KOLVEN"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
