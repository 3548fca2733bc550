<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="004" tilewidth="32" tileheight="15" tilecount="33" columns="0">
 <tileoffset x="0" y="-1"/>
 <tile id="0">
  <image width="32" height="15" source="004/000.png"/>
 </tile>
 <tile id="1">
  <image width="32" height="15" source="004/001.png"/>
 </tile>
 <tile id="2">
  <image width="32" height="15" source="004/002.png"/>
 </tile>
 <tile id="3">
  <image width="32" height="15" source="004/003.png"/>
 </tile>
 <tile id="4">
  <image width="32" height="15" source="004/004.png"/>
 </tile>
 <tile id="5">
  <image width="32" height="15" source="004/005.png"/>
 </tile>
 <tile id="6">
  <image width="32" height="15" source="004/006.png"/>
 </tile>
 <tile id="7">
  <image width="32" height="15" source="004/007.png"/>
 </tile>
 <tile id="8">
  <image width="32" height="15" source="004/008.png"/>
 </tile>
 <tile id="9">
  <image width="32" height="15" source="004/009.png"/>
 </tile>
 <tile id="10">
  <image width="32" height="15" source="004/010.png"/>
 </tile>
 <tile id="11">
  <image width="32" height="15" source="004/011.png"/>
 </tile>
 <tile id="12">
  <image width="32" height="15" source="004/012.png"/>
 </tile>
 <tile id="13">
  <image width="32" height="15" source="004/013.png"/>
 </tile>
 <tile id="14">
  <image width="32" height="15" source="004/014.png"/>
 </tile>
 <tile id="15">
  <image width="32" height="15" source="004/015.png"/>
 </tile>
 <tile id="16">
  <image width="32" height="15" source="004/016.png"/>
 </tile>
 <tile id="17">
  <image width="32" height="15" source="004/017.png"/>
 </tile>
 <tile id="18">
  <image width="32" height="15" source="004/018.png"/>
 </tile>
 <tile id="19">
  <image width="32" height="15" source="004/019.png"/>
 </tile>
 <tile id="20">
  <image width="32" height="15" source="004/020.png"/>
 </tile>
 <tile id="21">
  <image width="32" height="15" source="004/021.png"/>
 </tile>
 <tile id="22">
  <image width="32" height="15" source="004/022.png"/>
 </tile>
 <tile id="23">
  <image width="32" height="15" source="004/023.png"/>
 </tile>
 <tile id="24">
  <image width="32" height="15" source="004/024.png"/>
 </tile>
 <tile id="25">
  <image width="32" height="15" source="004/025.png"/>
 </tile>
 <tile id="26">
  <image width="32" height="15" source="004/026.png"/>
 </tile>
 <tile id="27">
  <image width="32" height="15" source="004/027.png"/>
 </tile>
 <tile id="28">
  <image width="32" height="15" source="004/028.png"/>
 </tile>
 <tile id="29">
  <image width="32" height="15" source="004/029.png"/>
 </tile>
 <tile id="30">
  <image width="32" height="15" source="004/030.png"/>
 </tile>
 <tile id="31">
  <image width="32" height="15" source="004/031.png"/>
 </tile>
 <tile id="32">
  <image width="32" height="15" source="004/032.png"/>
 </tile>
</tileset>
