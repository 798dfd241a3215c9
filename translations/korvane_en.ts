<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="en">
<context>
    <name>HeadlessProgress</name>
    <message numerus="yes">
        <source>about %n minute(s) left</source>
        <translation>
            <numerusform>about %n minute left</numerusform>
            <numerusform>about %n minutes left</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>vrek::launcher::SaveStatesPage</name>
    <message numerus="yes">
        <source>%n save state(s) in %1</source>
        <translation>
            <numerusform>%n save state in %1</numerusform>
            <numerusform>%n save states in %1</numerusform>
        </translation>
    </message>
</context>
</TS>
