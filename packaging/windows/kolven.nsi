; The Windows installer: KOLVEN-<version>-setup.exe, made with makensis -DVERSION=... -DSUPPORT=...
; -DHELP=... -DOUT=... and either
;   -DBIN=<folder>  the window's build (scripts/windows-gui): kolven.exe, kolvenctl.exe,
;                   kolvenctl-report.exe, the Qt and MinGW DLLs and the Qt plugins of that folder;
;   -DEXE=<file>    kolvenctl.exe alone (scripts/windows), when the window is not built.
; The layout is the installed one of the other systems: the programs in bin\ and the shipped
; files in share\kolven, from which each user's folder (%LOCALAPPDATA%\KOLVEN) is set up on
; the first run.
Unicode true
; A 64-bit installer: the programs are 64-bit, and a 64-bit Wine prefix runs it without 32-bit Wine.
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

Section "KOLVEN"
    SetOutPath "$INSTDIR\bin"
!ifdef BIN
    File "${BIN}\kolven.exe"
    File "${BIN}\kolvenctl.exe"
    File "${BIN}\kolvenctl-report.exe"
    File "${BIN}\*.dll"
    SetOutPath "$INSTDIR\bin\platforms"
    File "${BIN}\platforms\*.dll"
    SetOutPath "$INSTDIR\bin\styles"
    File "${BIN}\styles\*.dll"
    SetOutPath "$INSTDIR\bin\imageformats"
    File "${BIN}\imageformats\*.dll"
!else
    File "${EXE}"
!endif
    SetOutPath "$INSTDIR\share\kolven\Support"
    File "${SUPPORT}\*"
    SetOutPath "$INSTDIR\share\kolven\Help"
    File "${HELP}\*"

    CreateDirectory "$SMPROGRAMS\KOLVEN"
    ; The shortcuts start in the user's own folder, where the programs keep their files.
    SetOutPath "$PROFILE"
!ifdef BIN
    CreateShortcut "$SMPROGRAMS\KOLVEN\KOLVEN.lnk" "$INSTDIR\bin\kolven.exe"
!endif
    ; kolvenctl is a console program: the menu entry opens a console that shows its help.
    CreateShortcut "$SMPROGRAMS\KOLVEN\kolvenctl.lnk" "$SYSDIR\cmd.exe" '/k "$INSTDIR\bin\kolvenctl.exe" --help' \
        "$INSTDIR\bin\kolvenctl.exe"
    CreateShortcut "$SMPROGRAMS\KOLVEN\KOLVEN Help.lnk" "$INSTDIR\share\kolven\Help\index.html"
    CreateShortcut "$SMPROGRAMS\KOLVEN\Uninstall KOLVEN.lnk" "$INSTDIR\uninstall.exe"

    WriteUninstaller "$INSTDIR\uninstall.exe"
!ifdef BIN
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KOLVEN ${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\kolven.exe"
!else
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "KOLVEN ${VERSION} (kolvenctl)"
!endif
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
    Delete "$INSTDIR\bin\kolven.exe"
    Delete "$INSTDIR\bin\kolvenctl.exe"
    Delete "$INSTDIR\bin\kolvenctl-report.exe"
    Delete "$INSTDIR\bin\*.dll"
    RMDir /r "$INSTDIR\bin\platforms"
    RMDir /r "$INSTDIR\bin\styles"
    RMDir /r "$INSTDIR\bin\imageformats"
    RMDir "$INSTDIR\bin"
    RMDir /r "$INSTDIR\share\kolven"
    RMDir "$INSTDIR\share"
    Delete "$SMPROGRAMS\KOLVEN\KOLVEN.lnk"
    Delete "$SMPROGRAMS\KOLVEN\kolvenctl.lnk"
    Delete "$SMPROGRAMS\KOLVEN\KOLVEN Help.lnk"
    Delete "$SMPROGRAMS\KOLVEN\Uninstall KOLVEN.lnk"
    RMDir "$SMPROGRAMS\KOLVEN"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
SectionEnd
