@echo off
rem Stamps the netmail bulletins after a mail session. From the mailer's
rem batch file: call C:\BBS\stamp.bat (from an event: cmd /c C:\BBS\stamp.bat)
rem It runs korvanex.exe only where KORVANEX.CFG is there and not empty,
rem so that it never asks nobody for the paths, and ends with errorlevel 0
rem when both bulletins were written, else 1, with the reason in
rem KORVANEX.LOG, every line with the date and time.
setlocal
rem The board's directory, which holds KORVANEX.CFG, KORVANEX.LOG and
rem KORVANEX.OUT (what the last run printed). korvanex makes no folder:
rem make the bulletins' one (mkdir C:\BBS\TEXT) before the first run.
set BOARD=C:\BBS
rem Where korvanex.exe is looked for: copy it there from the zip's
rem korvanex-<version> folder.
set KORVANEX=C:\BBS\korvanex.exe
set LOG=%BOARD%\KORVANEX.LOG

if not exist "%KORVANEX%" goto noexe
if not exist "%BOARD%\KORVANEX.CFG" goto nocfg
for %%F in ("%BOARD%\KORVANEX.CFG") do if %%~zF==0 goto nocfg
cd /d "%BOARD%"
"%KORVANEX%" <NUL >KORVANEX.OUT
if errorlevel 1 goto failed
exit /b 0

:failed
rem korvanex's own lines, each with the date and time.
for /f "usebackq delims=" %%L in ("%BOARD%\KORVANEX.OUT") do >>"%LOG%" echo %DATE% %TIME% %%L
exit /b 1
:noexe
>>"%LOG%" echo %DATE% %TIME% bulletins not updated: %KORVANEX% is missing
exit /b 1
:nocfg
>>"%LOG%" echo %DATE% %TIME% bulletins not updated: %BOARD%\KORVANEX.CFG is missing or empty
exit /b 1
