<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="005" tilewidth="32" tileheight="15" tilecount="34" columns="0">
 <tileoffset x="0" y="-1"/>
 <tile id="0">
  <image width="32" height="15" source="005/000.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="15" source="005/001.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="15" source="005/002.png"/>
 </tile>
 <tile id="3">
  <image width="32" height="15" source="005/003.png"/>
 </tile>
 <tile id="4">
  <image width="32" height="15" source="005/004.png"/>
 </tile>
 <tile id="5">
  <image width="32" height="15" source="005/005.png"/>
 </tile>
 <tile id="6">
  <image width="32" height="15" source="005/006.png"/>
 </tile>
 <tile id="7">
  <image width="32" height="15" source="005/007.png"/>
 </tile>
 <tile id="8">
  <image width="32" height="15" source="005/008.png"/>
 </tile>
 <tile id="9">
  <image width="32" height="15" source="005/009.png"/>
 </tile>
 <tile id="10">
  <image width="32" height="15" source="005/010.png"/>
 </tile>
 <tile id="11">
  <image width="32" height="15" source="005/011.png"/>
 </tile>
 <tile id="12">
  <image width="32" height="15" source="005/012.png"/>
 </tile>
 <tile id="13">
  <image width="32" height="15" source="005/013.png"/>
 </tile>
 <tile id="14">
  <image width="32" height="15" source="005/014.png"/>
 </tile>
 <tile id="15">
  <image width="32" height="15" source="005/015.png"/>
 </tile>
 <tile id="16">
  <image width="32" height="15" source="005/016.png"/>
 </tile>
 <tile id="17">
  <image width="32" height="15" source="005/017.png"/>
 </tile>
 <tile id="18">
  <image width="32" height="15" source="005/018.png"/>
 </tile>
 <tile id="19">
  <image width="32" height="15" source="005/019.png"/>
 </tile>
 <tile id="20">
  <image width="32" height="15" source="005/020.png"/>
 </tile>
 <tile id="21">
  <image width="32" height="15" source="005/021.png"/>
 </tile>
 <tile id="22">
  <image width="32" height="15" source="005/022.png"/>
 </tile>
 <tile id="23">
  <image width="32" height="15" source="005/023.png"/>
 </tile>
 <tile id="24">
  <image width="32" height="15" source="005/024.png"/>
 </tile>
 <tile id="25">
  <image width="32" height="15" source="005/025.png"/>
 </tile>
 <tile id="26">
  <image width="32" height="15" source="005/026.png"/>
 </tile>
 <tile id="27">
  <image width="32" height="15" source="005/027.png"/>
 </tile>
 <tile id="28">
  <image width="32" height="15" source="005/028.png"/>
 </tile>
 <tile id="29">
  <image width="32" height="15" source="005/029.png"/>
 </tile>
 <tile id="30">
  <image width="32" height="15" source="005/030.png"/>
 </tile>
 <tile id="31">
  <image width="32" height="15" source="005/031.png"/>
 </tile>
 <tile id="32">
  <image width="32" height="15" source="005/032.png"/>
 </tile>
 <tile id="33">
  <image width="32" height="15" source="005/033.png"/>
 </tile>
</tileset>
